#pragma once
// The garage scene: a small showroom with the vehicle on show on a lit turntable, the
// orbit camera around it, and the garage screen (name and stats, arrows, the select or
// price button, the rewarded-video button, coins, the purchase dialogs and the
// "Ad Not Available!" message). The vehicles come from the vehicle data file; a file
// that cannot be used is reported and the scene goes back to the main menu.

#include <vector>

#include "garage/vehicle_info_display.h"

namespace engine {
class Engine;
}

namespace offroad {

struct VehicleDef;

void buildGarageScene(engine::Engine& engine);

// What the garage's card shows of each vehicle; the bars are shares of the best value
// among `vehicles` (acceleration: engine force per kilogram).
std::vector<VehicleCard> vehicleCards(const std::vector<VehicleDef>& vehicles);

}  // namespace offroad
