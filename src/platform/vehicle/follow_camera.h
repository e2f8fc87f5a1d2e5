#pragma once
// A camera rig that moves its own object (the camera object) behind and above a target,
// smoothed, looking at it, and never into a wall or the ground between itself and the
// target. Without a target it takes the one autoTarget() finds; each time it is enabled
// it starts in place, without smoothing. The vehicle's chase camera and the walking
// character's camera are two of these.

#include <cstdint>

#include "platform/core/handle.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/component.h"

namespace engine {

class RigidBody;
class SceneObject;

class FollowCamera : public Component {
 public:
  Ref<SceneObject> target;
  float distance = 6.5f;         // behind the target, m
  float height = 2.4f;           // above the target, m
  float lookHeight = 1.2f;       // the point looked at, above the target's origin
  float followSharpness = 4.0f;  // 1/s: how fast the camera closes on its place
  // Kept from the target across the ground (at most `distance`), m: the smoothing lags
  // a target coming at the camera (a vehicle reversing) and would let it close in.
  float minDistance = 5.5f;
  float turnSharpness = 8.0f;    // 1/s: how fast it turns to look at the target
  float clearance = 0.35f;       // kept from walls and ground, m
  float groundClearance = 1.0f;  // kept above the ground under the camera, m
  uint32_t collisionMask = AllLayers;

  // Places the camera at its spot at once on the next update.
  void snap() noexcept { m_snap = true; }

 protected:
  // The object to follow when `target` is empty, or null.
  virtual SceneObject* autoTarget() = 0;
  void onEnabled() noexcept override { m_snap = true; }
  void onLateUpdate() noexcept override;

 private:
  SceneObject* findTarget();
  // The target's rigid body (its own lines pass through it), found once per target.
  const RigidBody* bodyOf(SceneObject& target);

  bool m_snap = true;
  Ref<RigidBody> m_body;
  PhysicsWorld* m_physics = nullptr;  // the engine's, once found (it lasts as long as the engine)
  int m_searchCooldown = 0;
  Vec3 m_heading{0, 0, 1};
};

}  // namespace engine
