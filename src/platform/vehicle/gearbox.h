#pragma once
// The vehicle's simple engine: an automatic gearbox over evenly spaced speed bands,
// the engine speed it gives (for sound), and the share of force each gear delivers.
// Pure logic: no scene, no physics.

namespace engine {

class Gearbox {
 public:
  static constexpr float IdleRpm = 0.18f;  // engine speed at rest, as a share of the limit

  Gearbox(int gearCount, float topGearForceShare);

  // Follows the vehicle's forward speed (m/s, negative backwards) against its top
  // speed; `reverse` selects the reverse gear.
  void update(float speedMs, float topSpeedMs, float reverseTopSpeedMs, bool reverse);

  int gear() const noexcept { return m_gear; }  // 1..gearCount, or -1 for reverse
  int gearCount() const noexcept { return m_count; }
  // Engine speed 0..1: IdleRpm at rest, 1 at the top of the current gear.
  float rpm() const noexcept { return m_rpm; }
  // Force of the current gear as a share of first gear's.
  float forceShare() const noexcept;
  // Top speed of gear g (1-based), m/s.
  float gearTopSpeed(int g, float topSpeedMs) const noexcept;

 private:
  int m_count;
  float m_topShare;
  int m_gear = 1;
  float m_rpm = IdleRpm;
};

}  // namespace engine
