#pragma once
// The garage camera's drag orbit: a drag that begins outside the user interface turns
// the view around the vehicle on display with momentum that dies away, the scroll
// wheel zooms, and something solid between the vehicle and the camera pulls it in.

#include <cstdint>

#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace offroad {

class DragMouseOrbitDefault : public engine::Component {
  ENGINE_COMPONENT(DragMouseOrbitDefault)
 public:
  engine::Ref<engine::SceneObject> target;  // the update does nothing while unset
  float distance = 5.0f;  // changed by zoom and by obstacles
  float xSpeed = 120.0f;
  float ySpeed = 120.0f;
  float yMinLimit = -20.0f;
  float yMaxLimit = 80.0f;
  float distanceMin = 0.5f;
  float distanceMax = 15.0f;
  float smoothTime = 2.0f;   // momentum decay rate, per second of game time
  uint32_t Layermask = 0;    // layers whose colliders block the view; none by default

  float rotationYAxis = 0;   // yaw, unbounded
  float rotationXAxis = 0;   // pitch, within the limits
  float velocityX = 0;       // yaw momentum, degrees per frame
  float velocityY = 0;       // pitch momentum, degrees per frame
  bool dragging = false;     // a drag that began outside the user interface is under way

  // Orbits the object tagged "PlayerCar" (the vehicle on display).
  void FindGarageVehicle() noexcept;

  static float ClampAngle(float angle, float min, float max) noexcept;

 protected:
  void onFirstFrame() noexcept override;
  void onLateUpdate() noexcept override;

 private:
  void readDrag() noexcept;
  // The distance after the pull-in towards `targetPosition`.
  void pullIn(const engine::Vec3& targetPosition) noexcept;
};

}  // namespace offroad
