#pragma once
// Turns an object into a drivable vehicle from its tuning: chassis body and collider,
// four wheel objects for the wheel models, and the controller.

#include "platform/vehicle/vehicle_tuning.h"

namespace engine {

class SceneObject;
class VehicleController;

// Adds to `root`: a RigidBody (the tuning's mass and centre of mass), a BoxCollider
// for the chassis, children "WheelFL", "WheelFR", "WheelRL", "WheelRR" at the wheel
// rest poses, and a VehicleController driving them. `root`'s origin is the point on
// the ground between the wheels.
VehicleController& makeVehicle(SceneObject& root, const VehicleTuning& tuning);

}  // namespace engine
