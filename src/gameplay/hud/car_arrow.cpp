#include "gameplay/hud/car_arrow.h"

#include <cmath>

#include "platform/scene/engine.h"

namespace offroad {

float headingDegrees(const engine::Vec3& direction) {
  return engine::wrapDegrees(std::atan2(direction.x, direction.z) * engine::Rad2Deg);
}

void CarArrow::onFirstFrame() noexcept { target = world().findWithTag("CheckPoint"); }

bool CarArrow::pointsAtFinish() const {
  const engine::SceneObject* current = target.get();
  return current && current->activeInHierarchy() && current->tag() == "Finish";
}

void CarArrow::onUpdate() noexcept {
  if (engine::SceneObject* mark = finishMark.get()) {
    const bool shown = pointsAtFinish();
    if (mark->activeSelf() != shown) mark->setActive(shown);
  }
  engine::SceneObject* current = target.get();
  if (current && current->activeInHierarchy()) {
    const engine::Vec3 d = current->transform().position() - transform().position();
    transform().setEulerAngles({PitchDegrees, headingDegrees(d), 0.0f});
    return;
  }
  // The checkpoint just passed was switched off; pick the next one and turn from the
  // next frame on. With nothing left to point at, the arrow keeps its last rotation.
  target = nextTarget();
}

engine::SceneObject* CarArrow::nextTarget() const {
  if (engine::SceneObject* checkpoint = world().findWithTag("CheckPoint")) return checkpoint;
  return world().findWithTag("Finish");
}

}  // namespace offroad
