#pragma once
// The vehicles the garage sells and the gameplay scene builds, in vehicle-number order:
// each one's driving data (VehicleTuning) and a model made from primitives. The
// template of a vehicle builds the drivable object tagged "PlayerCar" with its model,
// the player's collider for finish volumes, the ground-hazard check and the guide arrow.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/world.h"
#include "platform/vehicle/vehicle_tuning.h"

namespace offroad {

enum class VehicleStyle { Pickup, Jeep, PoliceSuv, Buggy, MonsterTruck };

struct VehicleEntry {
  std::string name;
  VehicleStyle style = VehicleStyle::Pickup;
  engine::VehicleTuning tuning;
  int32_t price = 0;  // coins; 0 for the one the player starts with
  engine::Vec4 bodyColor{1, 1, 1, 1};
  engine::Vec4 trimColor{0.15f, 0.15f, 0.17f, 1};
};

// Every vehicle, by vehicle number.
const std::vector<VehicleEntry>& vehicleCatalogue();

// The template that builds `entry`'s vehicle (named after it).
engine::Template vehicleTemplate(const VehicleEntry& entry);

}  // namespace offroad
