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
};

}  // namespace offroad
