#pragma once
// The spot beside the parked vehicle: shows the get-in button while the on-foot
// player's collider is inside it.

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class SceneObject;
}

namespace offroad {

class DetectTheCarandBtn : public engine::Component {
  ENGINE_COMPONENT(DetectTheCarandBtn)
 public:
  engine::Ref<engine::SceneObject> GoInsidertheCarBtn;

  void handleEntered(engine::SceneObject& other);
  void handleLeft(engine::SceneObject& other);

  // Contacts from the physics world, passed to the handlers above.
  void onTriggerEntered(engine::Collider& other) noexcept override;
  void onTriggerLeft(engine::Collider& other) noexcept override;

 protected:
  void onFirstFrame() noexcept override;
};

}  // namespace offroad
