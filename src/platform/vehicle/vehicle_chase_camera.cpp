/*
 * Supplies the follow camera's fallback target: a vehicle controller's object, or null when the
 * world has none.
 */
#include "platform/vehicle/vehicle_chase_camera.h"

#include "platform/scene/engine.h"
#include "platform/vehicle/vehicle_controller.h"

namespace engine {

SceneObject* VehicleChaseCamera::autoTarget() {
  VehicleController* v = world().findObjectOfType<VehicleController>();
  return v ? &v->object() : nullptr;
}

}  // namespace engine
