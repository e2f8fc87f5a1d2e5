/*
 * Places this object in each late update at a point fixed in the current vehicle's axes, facing
 * backwards.
 */
#include "gameplay/vehicle/rear_view_mount.h"

#include "gameplay/controller/game_controller.h"
#include "platform/scene/scene_object.h"

namespace offroad {

void RearViewMount::onLateUpdate() noexcept {
  GameController* controller = GameController::Instance.get();
  engine::SceneObject* vehicle = controller ? controller->currentVehicle.get() : nullptr;
  if (!vehicle) return;
  const engine::Transform& body = vehicle->transform();
  const engine::Quat backwards = engine::fromEuler({pitchDownDegrees, 180.0f, 0.0f});
  // Multiplying on the right applies the half turn in the vehicle's own axes, so the view tilts
  // with the body.
  transform().setPositionAndRotation(body.transformPoint(offset), body.rotation() * backwards);
}

}  // namespace offroad
