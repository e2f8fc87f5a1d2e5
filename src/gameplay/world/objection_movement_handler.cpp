/*
 * Spins an object about its chosen axes and, when Move is set, places it between two end points at
 * each update. The position is worked out afresh from game time by pingPongPhase and not
 * accumulated, so it cannot drift, and end points that move are followed.
 */
#include "gameplay/world/objection_movement_handler.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/time/time.h"

namespace offroad {

float ObjectionMovementHandler::pingPongPhase(double t, float rate) {
  // Folds time into a triangle wave of period 2. With rate 0.5, t = 3 gives u = 1.5, r = 1.5 and
  // phase 0.5 on the way back; t = 5 gives u = 2.5, r = 0.5 and phase 0.5 on the way out.
  const double u = t * static_cast<double>(rate);
  const double r = std::clamp(u - 2.0 * std::floor(u / 2.0), 0.0, 2.0);
  return static_cast<float>(std::clamp(1.0 - std::abs(r - 1.0), 0.0, 1.0));
}

void ObjectionMovementHandler::onUpdate() noexcept {
  auto& t = transform();
  const auto step = static_cast<float>(engine::Time::FixedStepSec);
  if (Rotatex) t.rotate({speedofRotation, 0, 0});
  if (rotatey) t.rotate({0, speedofRotation * step, 0});
  if (rotatez) t.rotate({0, 0, speedofRotation * step});
  if (!Move) return;
  engine::SceneObject* from = StartingPosition.get();
  engine::SceneObject* to = EndingPosition.get();
  if (!from || !to) {
    if (!m_warned) engine().log().error("ObjectionMovementHandler: StartingPosition or EndingPosition is missing");
    m_warned = true;
    return;
  }
  const engine::Vec3 a = from->transform().position();
  const engine::Vec3 b = to->transform().position();
  t.setPosition(a + (b - a) * pingPongPhase(engine().time().gameTime(), Speedofmovement));
}

}  // namespace offroad
