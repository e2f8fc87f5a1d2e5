#pragma once
// Keeps a rear-view camera on the vehicle being driven: at a point fixed to the
// vehicle, looking back along it and slightly down. The vehicle is the level
// controller's current one; while there is none the camera stays where it is.

#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace offroad {

class RearViewMount : public engine::Component {
  ENGINE_COMPONENT(RearViewMount)
 public:
  engine::Vec3 offset{0, 2.0f, -1.0f};  // in the vehicle's own axes (x right, y up, z forward)
  float pitchDownDegrees = 8;           // looks this far below the vehicle's backward axis

 protected:
  // After the vehicle has moved for the frame and before the cameras render.
  void onLateUpdate() noexcept override;
};

}  // namespace offroad
