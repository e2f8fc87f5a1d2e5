#pragma once
// The orbit camera: keeps its camera on a sphere around a target, looking at it. A
// primary-button (or first-touch) drag turns it around the target, yaw freely and pitch
// between two limits; the scroll wheel, and a vertical middle-button drag with left Alt
// and left Control held, move it nearer or farther; after a while without a drag it
// circles the target by itself, speeding up gently from rest. Rotation and distance
// follow their goals with smoothing.
//
// Every rate advances by a fixed 0.02 per frame rather than by the frame time, so the
// camera's speed follows the frame rate; the tuning of the scenes that use it assumes so.

#include <cstdint>

#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace offroad {

class CameraRotate : public engine::Component {
  ENGINE_COMPONENT(CameraRotate)
 public:
  // The step every rate advances by per frame.
  static constexpr float FrameStep = 0.02f;

  // The object orbited. When none is set at Init, a "Cam Target" object is made
  // averageDistance in front of the camera.
  engine::Ref<engine::SceneObject> targetObject;
  // Subtracted from the target position: the camera looks at target - targetOffset.
  engine::Vec3 targetOffset{0, 0, 0};
  float averageDistance = 5.0f;  // starting distance
  float maxDistance = 20.0f;
  float minDistance = 0.6f;
  float xSpeed = 200.0f;  // yaw drag sensitivity; also scales the idle circling
  float ySpeed = 200.0f;  // pitch drag sensitivity
  int32_t yMinLimit = -80;  // degrees
  int32_t yMaxLimit = 80;
  int32_t zoomSpeed = 40;
  float zoomDampening = 5.0f;  // smoothing rate of rotation and distance
  // Idle time (in steps of 0.02 per frame) before the circling starts; 0 or less: never.
  float rotateOnOff = 1.0f;

  // Takes the camera's current pose as the starting state and makes a target when none
  // is set. Runs when enabled and again at the first frame.
  void Init() noexcept;

  static float ClampAngle(float angle, float min, float max) noexcept;

  // Run-time state, for inspection.
  float xDeg() const noexcept { return m_xDeg; }
  float yDeg() const noexcept { return m_yDeg; }
  float currentDistance() const noexcept { return m_currentDistance; }
  float desiredDistance() const noexcept { return m_desiredDistance; }
  float idleTimer() const noexcept { return m_idleTimer; }
  float idleSmooth() const noexcept { return m_idleSmooth; }

 protected:
  void onEnabled() noexcept override { Init(); }
  void onFirstFrame() noexcept override { Init(); }
  void onLateUpdate() noexcept override;

 private:
  // The input cases of a frame; exactly one runs.
  void distanceDrag() noexcept;
  void orbitDrag() noexcept;
  void idle() noexcept;
  void distanceStep(const engine::Vec3& target) noexcept;

  float m_xDeg = 0;  // yaw goal, unbounded
  float m_yDeg = 0;  // pitch goal, within the limits
  float m_currentDistance = 0;
  float m_desiredDistance = 0;
  engine::Quat m_currentRotation{1, 0, 0, 0};
  engine::Quat m_desiredRotation{1, 0, 0, 0};
  engine::Quat m_rotation{1, 0, 0, 0};  // smoothed, applied; also places the camera
  engine::Vec3 m_position{0, 0, 0};
  float m_idleTimer = 0;   // not reset by Init: only a primary-button drag resets it
  float m_idleSmooth = 0;  // ramp of the circling speed, 0 to 1
  bool m_reportedNoTarget = false;
};

}  // namespace offroad
