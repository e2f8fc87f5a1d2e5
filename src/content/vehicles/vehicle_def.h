#pragma once
// One vehicle as data: what the vehicle data file (assets/vehicles/vehicles.json) holds
// once it is read and checked. The garage shows, prices and sells it; the gameplay
// scene builds it from its template (vehicle_template.h) and drives it by its tuning.

#include <array>
#include <cstdint>
#include <string>

#include "platform/math/math.h"
#include "platform/vehicle/vehicle_tuning.h"

namespace offroad {

// The body shape a vehicle's model is made in.
enum class VehicleStyle {
  Pickup,        // cabin in front of an open bed
  Jeep,          // short, boxy, spare wheel on the back
  PoliceSuv,     // long cabin, light doors, siren lamps on the roof
  Buggy,         // open seat under a roll cage
  MonsterTruck,  // small cabin high on a frame over huge wheels
};

struct VehicleDef {
  std::string name;
  VehicleStyle style = VehicleStyle::Pickup;
  engine::VehicleTuning tuning;  // its name is the vehicle's name
  int32_t price = 0;             // coins
  bool islocked = false;         // must be bought before it can be driven
  // The parts of the unlock key, joined as jeepNumer, prefix, id ("1V3").
  int32_t jeepNumer = 0;
  std::string prefix;
  int32_t id = 0;
  engine::Vec4 bodyColor{1, 1, 1, 1};
  engine::Vec4 trimColor{0.15f, 0.15f, 0.17f, 1};
  // The model drawn for it: a file stem under assets/models ("pickup"), the names of its
  // wheel nodes in the vehicle's wheel order (front left, front right, rear left, rear
  // right), and the model materials painted with bodyColor and trimColor (empty keeps
  // the model's own colour).
  std::string model;
  std::array<std::string, 4> wheelNodes{"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  std::string paintMaterial;
  std::string trimMaterial;

  std::string unlockKey() const;
};

}  // namespace offroad
