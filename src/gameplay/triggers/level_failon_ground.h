#pragma once
// On the vehicle: fails the level when it hits ground tagged "Ground" (at once) or
// enters a volume tagged "GroundCollider" (a second later). In level mode it also
// shows the guide arrow.

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class SceneObject;
}

namespace offroad {

class GameController;

class LevelFailonGround : public engine::Component {
  ENGINE_COMPONENT(LevelFailonGround)
 public:
  static constexpr double TriggeredFailDelaySec = 1;

  engine::Ref<GameController> GPController;  // found at the first frame
  engine::Ref<engine::SceneObject> Arrow;    // shown in level mode

  void handleEntered(engine::SceneObject& other);
  // `otherBodyObject`: the other rigid body's object, else the other collider's.
  void handleImpact(engine::SceneObject& otherBodyObject);
  void LevelFail();

  // Contacts from the physics world, passed to the handlers above.
  void onTriggerEntered(engine::Collider& other) noexcept override;
  void onImpact(const engine::Impact& impact) noexcept override;

 protected:
  void onFirstFrame() noexcept override;
};

}  // namespace offroad
