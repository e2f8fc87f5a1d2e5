#include "cameras/drag_mouse_orbit_default.h"

#include <algorithm>

#include "cameras/orbit_math.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/ui_system.h"

namespace offroad {

namespace {
// The drag step of the yaw and pitch pushes.
constexpr float DragStep = 0.02f;
// Distance per unit of the scroll axis.
constexpr float ScrollZoom = 5.0f;
}  // namespace

float DragMouseOrbitDefault::ClampAngle(float angle, float min, float max) noexcept {
  return clampOrbitAngle(angle, min, max);
}

void DragMouseOrbitDefault::onFirstFrame() noexcept {
  const engine::Vec3 angles = transform().eulerAngles();
  rotationYAxis = angles.y;
  rotationXAxis = angles.x;
  // Physics must never turn the camera.
  if (auto* body = object().getComponent<engine::RigidBody>()) body->setFreezeRotation(true);
}

void DragMouseOrbitDefault::FindGarageVehicle() noexcept {
  if (engine::SceneObject* car = world().findWithTag("PlayerCar"))
    target = car;
  else
    engine().log().error("DragMouseOrbitDefault: no object tagged PlayerCar to orbit");
}

void DragMouseOrbitDefault::readDrag() noexcept {
  const engine::Input& in = engine().input();
  // A drag that starts on a button or slider belongs to that control, not to the view.
  const bool free = engine::selectedElement(engine()) == nullptr;
  if (in.pointerDown(engine::PointerButton::Primary) && free) {
    dragging = true;
  } else if (in.pointerUp(engine::PointerButton::Primary) && free) {
    dragging = false;
  } else if (in.pointer(engine::PointerButton::Primary) && dragging && free) {
    velocityX += xSpeed * in.axis("Mouse X") * distance * DragStep;
    velocityY += ySpeed * in.axis("Mouse Y") * DragStep;
  }
}

void DragMouseOrbitDefault::pullIn(const engine::Vec3& targetPosition) noexcept {
  const engine::PhysicsWorld* physics = engine::PhysicsWorld::find(engine());
  if (!physics) return;
  const auto hit = physics->lineCast(targetPosition, transform().position(), Layermask);
  if (!hit) return;
  // Never past the target: a negative distance would put the camera on its far side,
  // looking away from it.
  distance = std::max(0.0f, distance - hit->distance);
}

void DragMouseOrbitDefault::onLateUpdate() noexcept {
  engine::SceneObject* orbited = target.get();
  if (!orbited) return;
  readDrag();
  rotationYAxis += velocityX;
  rotationXAxis = ClampAngle(rotationXAxis - velocityY, yMinLimit, yMaxLimit);
  const engine::Quat rotation = orbitRotation(rotationXAxis, rotationYAxis);

  distance -= engine().input().axis("Mouse ScrollWheel") * ScrollZoom;
  if (distance < distanceMin)
    distance = distanceMin;
  else if (distance > distanceMax)
    distance = distanceMax;
  const engine::Vec3 targetPosition = orbited->transform().position();
  // The stored distance stays reduced; the next zoom step clamps it back to the minimum.
  pullIn(targetPosition);

  const engine::Vec3 position = rotation * engine::Vec3{0, 0, -distance} + targetPosition;
  transform().setRotation(rotation);
  transform().setPosition(position);

  const float t = engine::clamp01(engine().time().deltaTime() * smoothTime);
  velocityX = velocityX + (0 - velocityX) * t;
  velocityY = velocityY + (0 - velocityY) * t;
}

}  // namespace offroad
