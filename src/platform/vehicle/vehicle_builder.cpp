/*
 * Assembles a vehicle on an existing object: the body and chassis collider first, then the
 * controller, then the wheel objects it poses. The controller holds the tuning and later builds
 * its own wheel simulation from it.
 */
#include "platform/vehicle/vehicle_builder.h"

#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/world.h"
#include "platform/vehicle/vehicle_controller.h"

namespace engine {

VehicleController& makeVehicle(SceneObject& root, const VehicleTuning& tuning) {
  auto& body = root.addComponent<RigidBody>();
  body.setMass(tuning.massKg);
  body.setCenterOfMass(tuning.centerOfMass);
  body.setAngularDamping(0.1f);
  auto& chassis = root.addComponent<BoxCollider>(tuning.chassisSize);
  chassis.setCenter(tuning.chassisCenter);
  chassis.setFriction(0.4f);
  static const char* const Names[VehicleController::WheelCount] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  const float x = tuning.trackWidth * 0.5f;
  const float z = tuning.wheelbase * 0.5f;
  // Same order as the names, front pair first: the controller treats indices 0 and 1 as the front
  // wheels, and forward is +z.
  const Vec3 rest[VehicleController::WheelCount] = {
      {-x, tuning.wheelRadius, z}, {x, tuning.wheelRadius, z}, {-x, tuning.wheelRadius, -z}, {x, tuning.wheelRadius, -z}};
  auto& controller = root.addComponent<VehicleController>(tuning);
  for (int i = 0; i < VehicleController::WheelCount; ++i) {
    // Parented to the root, so the rest positions are local to it.
    SceneObject& wheel = root.world().createObject(Names[i], &root);
    wheel.transform().setLocalPosition(rest[i]);
    controller.wheelObjects[static_cast<size_t>(i)] = &wheel;
  }
  return controller;
}

}  // namespace engine
