#pragma once
// A barrier arm that opens while the vehicle is in its volume and closes behind it.

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class Animator;
class SceneObject;
}  // namespace engine

namespace offroad {

class BarrierController : public engine::Component {
  ENGINE_COMPONENT(BarrierController)
 public:
  static constexpr std::string_view OpenTrigger = "Open";
  static constexpr std::string_view CloseTrigger = "Close";

  engine::Ref<engine::Animator> anim;  // the barrier's animator

  void handleEntered(engine::SceneObject& other);
  void handleLeft(engine::SceneObject& other);

  // Contacts from the physics world, passed to the handlers above.
  void onTriggerEntered(engine::Collider& other) noexcept override;
  void onTriggerLeft(engine::Collider& other) noexcept override;

 private:
  void fire(std::string_view trigger);
};

}  // namespace offroad
