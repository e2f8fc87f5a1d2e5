#pragma once
// The guide arrow above the vehicle: turns, every frame, toward the next checkpoint
// (or the finish once no checkpoint is left), tilted slightly toward the camera.

#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace offroad {

// Yaw, in degrees in [0, 360), of the horizontal part of `direction` (its pitch is
// ignored); 0 looks along +Z, 90 along +X.
float headingDegrees(const engine::Vec3& direction);

class CarArrow : public engine::Component {
  ENGINE_COMPONENT(CarArrow)
 public:
  // Forward tilt of the arrow, in degrees about its own X axis.
  static constexpr float PitchDegrees = -10.0f;

  engine::Ref<engine::SceneObject> target;  // what the arrow points at; may be none
  // Shown while the arrow points at the finish (optional): a chequered flag, so the
  // last stretch reads by shape, not by a change of colour.
  engine::Ref<engine::SceneObject> finishMark;

  bool pointsAtFinish() const;

 protected:
  void onFirstFrame() noexcept override;
  void onUpdate() noexcept override;

 private:
  // An active object tagged "CheckPoint", else one tagged "Finish", else none.
  engine::SceneObject* nextTarget() const;
};

}  // namespace offroad
