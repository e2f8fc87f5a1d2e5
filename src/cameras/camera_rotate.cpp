/*
 * Turns input into goals for yaw, pitch and distance, and eases the applied values towards them.
 * Each late update runs one input case and then distanceStep, which places the camera from
 * m_rotation; it comes last because the drag and idle cases have just renewed that rotation. Init
 * has to run before the first update, since it supplies the target and the starting distances.
 */
#include "cameras/camera_rotate.h"

#include <algorithm>
#include <cmath>

#include "cameras/orbit_math.h"
#include "platform/input/input.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace offroad {

using engine::Vec3;

float CameraRotate::ClampAngle(float angle, float min, float max) noexcept { return clampOrbitAngle(angle, min, max); }

// A repeat run keeps a target that still exists, but sets both distances back to averageDistance.
void CameraRotate::Init() noexcept {
  engine::Transform& cam = transform();
  if (!targetObject) {
    engine::SceneObject& target = world().createObject("Cam Target");
    target.transform().setPosition(cam.position() + cam.forward() * averageDistance);
    targetObject = &target;
  }
  m_currentDistance = m_desiredDistance = averageDistance;
  m_position = cam.position();
  m_rotation = m_currentRotation = m_desiredRotation = cam.rotation();
  // Unsigned: the sign of the starting yaw and pitch is not kept.
  m_xDeg = unsignedAngle(engine::WorldRight, cam.right());
  m_yDeg = unsignedAngle(engine::WorldUp, cam.up());
  // For a target made above and a zero offset this gives back the camera's own position. The
  // transform itself is first moved by distanceStep.
  m_position = targetObject.get()->transform().position() - (m_rotation * engine::WorldForward * m_currentDistance + targetOffset);
}

void CameraRotate::onLateUpdate() noexcept {
  engine::SceneObject* target = targetObject.get();
  if (!target) {
    // The target was removed under the camera: nothing to orbit until one is set.
    if (!m_reportedNoTarget) engine().log().error("CameraRotate: the target object is gone; the camera stays put");
    m_reportedNoTarget = true;
    return;
  }
  m_reportedNoTarget = false;
  const engine::Input& in = engine().input();
  // Tested before the primary button, so with both held the view zooms and does not turn.
  if (in.pointer(engine::PointerButton::Middle) && in.key("Left Alt") && in.key("Left Ctrl"))
    distanceDrag();
  else if (in.pointer(engine::PointerButton::Primary))
    orbitDrag();
  else
    idle();
  distanceStep(target->transform().position());
}

// The change is a share of the distance goal: at the defaults a Mouse Y of 1 takes 0.02 * 40 *
// 0.125 = 0.1 of it, from 5 to 4.5. The limits are applied later in the frame, by distanceStep.
void CameraRotate::distanceDrag() noexcept {
  // Rotation and the idle timer stand still while the distance is dragged.
  m_desiredDistance -= engine().input().axis("Mouse Y") * FrameStep * static_cast<float>(zoomSpeed) * 0.125f *
                       std::abs(m_desiredDistance);
}

void CameraRotate::orbitDrag() noexcept {
  const engine::Input& in = engine().input();
  m_xDeg += in.axis("Mouse X") * xSpeed * FrameStep;
  m_yDeg = ClampAngle(m_yDeg - in.axis("Mouse Y") * ySpeed * FrameStep, static_cast<float>(yMinLimit),
                      static_cast<float>(yMaxLimit));
  m_desiredRotation = orbitRotation(m_yDeg, m_xDeg);
  m_currentRotation = transform().rotation();
  // A tenth of the way to the goal per frame at the defaults (0.02 * 5).
  m_rotation = nlerpShort(m_currentRotation, m_desiredRotation, FrameStep * zoomDampening);
  transform().setRotation(m_rotation);
  // Holding the button is enough, even without motion, to restart the wait and bring the circling
  // back to rest.
  m_idleTimer = 0;
  m_idleSmooth = 0;
}

void CameraRotate::idle() noexcept {
  m_idleTimer += FrameStep;
  if (m_idleTimer > rotateOnOff && rotateOnOff > 0) {
    // The ramp feeds on itself: from 0 the first step adds 0.02 * 0.005 = 0.0001, and later ones
    // add 0.5% of the value reached as well. At the full value of 1 the yaw goal gains 200 * 0.001
    // = 0.2 degrees per frame.
    m_idleSmooth = std::clamp(m_idleSmooth + (m_idleSmooth + FrameStep) * 0.005f, 0.0f, 1.0f);
    m_xDeg += xSpeed * 0.001f * m_idleSmooth;
  }
  // Needed here too, because the pitch taken by Init has not been through the limits.
  m_yDeg = ClampAngle(m_yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
  m_desiredRotation = orbitRotation(m_yDeg, m_xDeg);
  m_currentRotation = transform().rotation();
  // Twice the drag's fraction: the idle view settles faster.
  m_rotation = nlerpShort(m_currentRotation, m_desiredRotation, FrameStep * zoomDampening * 2);
  transform().setRotation(m_rotation);
}

void CameraRotate::distanceStep(const Vec3& target) noexcept {
  m_desiredDistance -=
      engine().input().axis("Mouse ScrollWheel") * FrameStep * static_cast<float>(zoomSpeed) * std::abs(m_desiredDistance);
  if (m_desiredDistance < minDistance)
    m_desiredDistance = minDistance;
  else if (m_desiredDistance > maxDistance)
    m_desiredDistance = maxDistance;
  // The goal is limited before the easing, so the distance never heads for a point outside the
  // range.
  m_currentDistance += (m_desiredDistance - m_currentDistance) * engine::clamp01(FrameStep * zoomDampening);
  // During a distance drag m_rotation is still the last one set, so the camera follows a moving
  // target without turning.
  m_position = target - (m_rotation * engine::WorldForward * m_currentDistance + targetOffset);
  transform().setPosition(m_position);
}

}  // namespace offroad
