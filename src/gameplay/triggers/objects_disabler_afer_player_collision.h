#pragma once
// A pickup that vanishes when the vehicle touches it, with the key-hit sound.

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class SceneObject;
}

namespace offroad {

class GameController;

class ObjectsDisablerAferPlayerCollision : public engine::Component {
  ENGINE_COMPONENT(ObjectsDisablerAferPlayerCollision)
 public:
  engine::Ref<GameController> GPController;  // found at the first frame; not used afterwards

  void handleEntered(engine::SceneObject& other);

  // Contacts from the physics world, passed to the handlers above.
  void onTriggerEntered(engine::Collider& other) noexcept override;

 protected:
  void onFirstFrame() noexcept override;
};

}  // namespace offroad
