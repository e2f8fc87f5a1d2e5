#pragma once
// A finish volume: completes the level when a collider of the player enters it (the
// vehicle's or the on-foot character's "PlayerCollider").

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class SceneObject;
}

namespace offroad {

class GameController;

class LevelCompleteonTrigger : public engine::Component {
  ENGINE_COMPONENT(LevelCompleteonTrigger)
 public:
  engine::Ref<GameController> GPController;  // found at the first frame

  void handleEntered(engine::SceneObject& other);

  // Contacts from the physics world, passed to the handlers above.
  void onTriggerEntered(engine::Collider& other) noexcept override;

 protected:
  void onFirstFrame() noexcept override;
};

}  // namespace offroad
