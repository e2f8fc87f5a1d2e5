#pragma once
// The vehicle's chase camera: a follow camera that, without a target, follows the first
// vehicle in the scene.

#include "platform/vehicle/follow_camera.h"

namespace engine {

class VehicleChaseCamera : public FollowCamera {
  ENGINE_COMPONENT(VehicleChaseCamera)

 protected:
  SceneObject* autoTarget() override;
};

}  // namespace engine
