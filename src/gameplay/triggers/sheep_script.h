#pragma once
// An animal walking its path across the track. Hitting it with the vehicle stops it for
// good, plays its fall, stops the vehicle and fails the level two seconds later.

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class PathFollower;
class RigidBody;
class SceneObject;
}  // namespace engine

namespace offroad {

class sheepScript : public engine::Component {
  ENGINE_COMPONENT(sheepScript)
 public:
  static constexpr double FailDelaySec = 2;
  static constexpr std::string_view DeadFlag = "isDead";

  // `otherBodyObject`: the other rigid body's object, else its collider's; `otherBody`
  // may be null (a static collider), which skips stopping it.
  void handleImpact(engine::SceneObject& otherBodyObject, engine::RigidBody* otherBody);
  void GameOver();

  // Contacts from the physics world, passed to the handler above.
  void onImpact(const engine::Impact& impact) noexcept override;

 protected:
  void onCreated() noexcept override;

 private:
  // The path follower on this object, dropped once it has been stopped for good.
  engine::Ref<engine::PathFollower> m_path;
};

}  // namespace offroad
