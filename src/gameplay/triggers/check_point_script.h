#pragma once
// A checkpoint walked through by the player on foot: opens the next one of its chain
// and takes itself out of play. It relies on deactivating itself instead of a flag.

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class SceneObject;
}

namespace offroad {

class CheckPointScript : public engine::Component {
  ENGINE_COMPONENT(CheckPointScript)
 public:
  engine::Ref<engine::SceneObject> nextChk;  // optional: the next checkpoint

  // Another collider's object entered the volume.
  void handleEntered(engine::SceneObject& other);
  // Contacts from the physics world, passed to the handlers above.
  void onTriggerEntered(engine::Collider& other) noexcept override;
};

}  // namespace offroad
