/*
 * Reacts only to objects tagged Player: activates the next checkpoint when there is one, otherwise
 * logs that this was the last, and in both cases deactivates its own object.
 */
#include "gameplay/triggers/check_point_script.h"

#include "gameplay/controller/tags.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace offroad {

void CheckPointScript::handleEntered(engine::SceneObject& other) {
  if (other.tag() != tags::Player) return;
  if (auto* next = nextChk.get()) {
    next->setActive(true);
  } else {
    engine().log().info("This is your last checkpoint!");
  }
  object().setActive(false);
}

void CheckPointScript::onTriggerEntered(engine::Collider& other) noexcept { handleEntered(other.object()); }

}  // namespace offroad
