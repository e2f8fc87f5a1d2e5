#pragma once
// Controller rumble for what the player feels through the vehicle: a hard knock against
// something, a checkpoint driven through. Only while the "Vibration" option is on, and
// only on a game controller that can rumble (the platform layer asks; one without a
// motor ignores it).

#include <cstdint>

#include "platform/scene/component.h"

namespace engine {
class Engine;
}

namespace offroad {

// Asks for a rumble of `strength` (0..1) lasting `durationMs`, when the option allows.
// True when it was asked for.
bool rumbleIfWanted(engine::Engine& e, float strength, uint32_t durationMs);

// On the player's vehicle: a hit closing faster than MinSpeedMs rumbles, harder the
// faster it was, at most once per QuietSec.
class ImpactRumble : public engine::Component {
  ENGINE_COMPONENT(ImpactRumble)
 public:
  static constexpr float MinSpeedMs = 4;
  static constexpr float FullSpeedMs = 16;
  static constexpr double QuietSec = 0.3;
  static constexpr uint32_t DurationMs = 140;

  // The strength of a hit closing at `speedMs`: 0 below MinSpeedMs, then 0.25 up to 1.
  static float strengthFor(float speedMs) noexcept;

 protected:
  void onImpact(const engine::Impact& impact) noexcept override;

 private:
  double m_lastAt = -1e9;
};

}  // namespace offroad
