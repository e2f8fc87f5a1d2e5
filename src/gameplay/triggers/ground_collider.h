#pragma once
// Fails the level 1.5 s after its object hits a collider tagged "GroundCollider".

#include "platform/scene/component.h"

namespace engine {
class SceneObject;
}

namespace offroad {

class GroundCollider : public engine::Component {
  ENGINE_COMPONENT(GroundCollider)
 public:
  static constexpr double FailDelaySec = 1.5;

  // `otherColliderObject`: the other collider's own object.
  void handleImpact(engine::SceneObject& otherColliderObject);
  void GameOver();

  // Contacts from the physics world, passed to the handlers above.
  void onImpact(const engine::Impact& impact) noexcept override;
};

}  // namespace offroad
