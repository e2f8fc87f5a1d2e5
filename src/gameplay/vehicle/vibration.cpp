/*
 * Turns impacts into rumble requests, held back by the player's option and by a quiet time after
 * each request.
 */
#include "gameplay/vehicle/vibration.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"
#include "state/extra_keys.h"

namespace offroad {

bool rumbleIfWanted(engine::Engine& e, float strength, uint32_t durationMs) {
  // Written as a negated comparison so that a NaN strength is refused along with zero and negative
  // ones.
  if (option_keys::Vibration.read(e.prefs()) != 1 || !(strength > 0)) return false;
  e.input().requestRumble(std::min(strength, 1.0f), durationMs);
  return true;
}

float ImpactRumble::strengthFor(float speedMs) noexcept {
  if (!std::isfinite(speedMs) || speedMs < MinSpeedMs) return 0;
  // A hit at 10 m/s gives a share of 0.5 and a strength of 0.625.
  const float share = (speedMs - MinSpeedMs) / (FullSpeedMs - MinSpeedMs);
  return std::clamp(0.25f + 0.75f * share, 0.25f, 1.0f);
}

void ImpactRumble::onImpact(const engine::Impact& impact) noexcept {
  const double now = engine().time().gameTime();
  if (now - m_lastAt < QuietSec) return;
  const float strength = strengthFor(glm::length(impact.relativeVelocity));
  // Only a rumble that was asked for starts the quiet time, so a soft knock can't mute a hard one
  // after it.
  if (strength > 0 && rumbleIfWanted(engine(), strength, DurationMs)) m_lastAt = now;
}

}  // namespace offroad
