#pragma once
// What the in-level interface offers beyond its fixed layout: the speedometer with the
// gear, the quick-restart key, "Back to the track" (a button after the reset, key B)
// the countdown's alarm in its last seconds, the driving options applied to the
// vehicle, its controls and its camera, and the best run: recorded as it is driven,
// its ghost shown beside the player. The gameplay scene's builder calls drivingExtras
// once, after the vehicle's interface is built; the pieces that belong to the vehicle
// sit on that interface's layer, so they hide with it while the player is on foot.

#include <vector>

#include "content/vehicles/vehicle_def.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace offroad {

class GameController;
struct GameplayScreens;
struct VehicleHud;

namespace ui {

// The speedometer pill at the bottom centre, between the steering and the pedals:
// "Speedometer" with children "Speed", "Unit" and "GearBadge/Gear" (each holding a Text).
engine::SceneObject& speedometer(engine::SceneObject& layer, GameController& controller);

// `vehicles` are the vehicle file's, for the ghost's model.
void drivingExtras(engine::Engine& e, GameController& controller, const GameplayScreens& screens,
                   const VehicleHud& vehicle, const std::vector<VehicleDef>& vehicles);

}  // namespace ui
}  // namespace offroad
