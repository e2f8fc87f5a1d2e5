#pragma once
// The gameplay scene's in-level interface beyond the driving controls.
//
// buildVehicleHud adds the vehicle's own part to the screens of gameplay_screens.h: the
// vehicle buttons (horn, siren, drive type with its indicators on the right edge; rear
// view and reset beside the pause button), the rear-view mirrors and their cameras, the
// key screen, the siren sound, the cross-promotion tiles (beside the pause menu's card
// when that menu has none), and the keyboard and controller shortcuts. The gameplay
// scene's builder calls it once, after it has made the level controller.

#include <vector>

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace offroad {

class GameController;
class GamePlayButtonHandler;

// Where a rear-view camera sits on its vehicle, by vehicle number.
struct RearViewPlacement {
  float heightUnits = 2.0f;  // above the vehicle's origin
  float backUnits = 1.0f;    // behind it
};

struct VehicleHud {
  engine::SceneObject* layer = nullptr;      // the canvas of the vehicle buttons and mirrors
  engine::SceneObject* keyScreen = nullptr;
  std::vector<engine::SceneObject*> driveIndicators;   // front, rear, all-wheel
  std::vector<engine::SceneObject*> rearCameras;       // by vehicle number
  std::vector<engine::SceneObject*> rearViewSurfaces;  // by vehicle number
};

// The vehicle part, wired into the controller's indicator, rear-view and siren-sound
// fields; its layer joins what the controller shows with the vehicle. The shortcuts
// treat the screens already in the controller and in `buttons` (pause menu, end
// screens, objective dialog) as modal, and press the scene's "PauseButton",
// "ResumeButton" and "StartButton" on the back key. Buttons reach the
// controller through a handle, so they do nothing once it is gone. The key screen
// dims the world around `countdown`, the scene's countdown pill, when there is one;
// on a level that starts on foot it explains the walking controls.
VehicleHud buildVehicleHud(engine::Engine& engine, GameController& controller, GamePlayButtonHandler& buttons,
                           const std::vector<RearViewPlacement>& rearViews,
                           const engine::SceneObject* countdown = nullptr, bool startsOnFoot = false);

}  // namespace offroad
