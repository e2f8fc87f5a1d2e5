#pragma once
// The on-foot camera: a follow camera close behind the walking character's shoulders
// that, without a target, follows the first walking character in the scene.

#include "platform/vehicle/follow_camera.h"

namespace engine {

class WalkingFollowCamera : public FollowCamera {
  ENGINE_COMPONENT(WalkingFollowCamera)
 public:
  WalkingFollowCamera();

 protected:
  SceneObject* autoTarget() override;
};

}  // namespace engine
