#pragma once
// The spot beside the parked vehicle: shows the get-in button while the on-foot
// player's collider is inside it. Only the walking character counts: the vehicle
// carries a collider with the same tag, and a vehicle driven back to the spot must not
// be offered the switch again. Once the player has got in, the spot is spent.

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
  // The player has got in: hides the button for good.
  void spend();
  bool spent() const noexcept { return m_spent; }

  // Contacts from the physics world, passed to the handlers above.
  void onTriggerEntered(engine::Collider& other) noexcept override;
  void onTriggerLeft(engine::Collider& other) noexcept override;

 protected:
  void onFirstFrame() noexcept override;

 private:
  // `other` carries the player's collider tag and belongs to the walking character.
  static bool isWalker(const engine::SceneObject& other);

  bool m_spent = false;
};

}  // namespace offroad
