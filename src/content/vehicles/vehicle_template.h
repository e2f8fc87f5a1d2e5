#pragma once
// What a vehicle of the vehicle data file looks like and how it is built: the drivable
// template the gameplay scene copies (the object tagged "PlayerCar" with its tuning,
// model, the player's collider for finish volumes, the ground-hazard check and the
// guide arrow) and the still model the garage shows on its turntable.

#include "content/vehicles/vehicle_def.h"
#include "platform/scene/world.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace offroad {

// The template that builds `def`'s drivable vehicle (named after it).
engine::Template vehicleTemplate(const VehicleDef& def);

// The model alone, wheels at their rest poses, without physics: an object named after
// the vehicle under `parent` whose origin is on the ground between the wheels.
engine::SceneObject& vehicleShowModel(engine::Engine& engine, engine::SceneObject* parent, const VehicleDef& def);

}  // namespace offroad
