/*
 * Picks a gear from the vehicle's speed and derives engine speed and force share from it. The gear
 * carries over between updates, so the result depends on the previous gear as well as the speed.
 */
#include "platform/vehicle/gearbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// The gap between the two shares stops hunting: with five gears and a 50 m/s top speed, third
// gives way to fourth above 27.6 m/s, but fourth drops back only below 21.6.
constexpr float UpshiftAt = 0.92f;    // share of the gear's top speed
constexpr float DownshiftAt = 0.72f;  // share of the lower gear's top speed
}  // namespace

Gearbox::Gearbox(int gearCount, float topGearForceShare)
    : m_count(std::max(gearCount, 1)), m_topShare(std::clamp(topGearForceShare, 0.05f, 1.0f)) {}

float Gearbox::gearTopSpeed(int g, float topSpeedMs) const noexcept {
  return topSpeedMs * static_cast<float>(std::clamp(g, 1, m_count)) / static_cast<float>(m_count);
}

float Gearbox::forceShare() const noexcept {
  // A single gear returns early, as the division below would be by zero.
  if (m_gear < 0 || m_count == 1) return 1.0f;
  const float t = static_cast<float>(m_gear - 1) / static_cast<float>(m_count - 1);
  return 1.0f - (1.0f - m_topShare) * t;
}

void Gearbox::update(float speedMs, float topSpeedMs, float reverseTopSpeedMs, bool reverse) {
  const float speed = std::abs(speedMs);
  if (reverse) {
    m_gear = -1;
    m_rpm = IdleRpm + (1.0f - IdleRpm) * std::clamp(speed / std::max(reverseTopSpeedMs, 0.1f), 0.0f, 1.0f);
    return;
  }
  // Leaving reverse restarts from first; the loops may then climb several gears in one call.
  if (m_gear < 1) m_gear = 1;
  while (m_gear < m_count && speed > UpshiftAt * gearTopSpeed(m_gear, topSpeedMs)) ++m_gear;
  while (m_gear > 1 && speed < DownshiftAt * gearTopSpeed(m_gear - 1, topSpeedMs)) --m_gear;
  const float band = std::max(gearTopSpeed(m_gear, topSpeedMs), 0.1f);
  m_rpm = IdleRpm + (1.0f - IdleRpm) * std::clamp(speed / band, 0.0f, 1.0f);
}

}  // namespace engine
