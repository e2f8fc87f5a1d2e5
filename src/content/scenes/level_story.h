#pragma once
// What the gameplay scene needs for the level's story: the camera of the opening tour,
// the skip buttons of the tour and of the end scenes, the end-scene set with a
// stand-by copy of every vehicle, and the camera that circles the vehicle in the end
// scene played on the vehicle itself.

#include <vector>

#include "content/vehicles/vehicle_def.h"
#include "platform/scene/world.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace offroad {

class GameController;

// The tour camera (hidden until the tour shows it), the skip buttons, and the end-scene
// set (hidden; the controller places and shows it), wired into the controller.
void buildLevelStory(engine::Engine& engine, GameController& controller, const std::vector<VehicleDef>& vehicles);

// `base` with an end-scene rig under the vehicle: a direct child tagged
// "LevelEndCinematics", hidden, whose camera circles the vehicle once shown.
engine::Template withEndSceneRig(engine::Template base);

}  // namespace offroad
