#pragma once
// The gameplay scene's in-level interface beyond the driving controls: the HUD (pause,
// coins, countdown, rear-view mirror, the column of vehicle buttons), the pause menu,
// the completion and failure screens, the key screen and the objective dialog, the
// rear-view cameras, and the keyboard and controller shortcuts. The gameplay scene's
// builder calls buildInLevelHud once, after it has made the level controller.

#include <vector>

namespace engine {
class Engine;
class SceneObject;
class Text;
}  // namespace engine

namespace offroad {

class GameController;
class GamePlayButtonHandler;

// Where each rear-view camera sits on its vehicle, by vehicle number.
struct RearViewPlacement {
  float heightUnits = 2.0f;  // above the vehicle's origin
  float backUnits = 1.0f;    // behind it
};

struct InLevelHud {
  engine::SceneObject* hud = nullptr;  // the always-on layer
  engine::SceneObject* pauseMenu = nullptr;
  engine::SceneObject* completeScreen = nullptr;
  engine::SceneObject* failedScreen = nullptr;
  engine::SceneObject* keyScreen = nullptr;
  engine::SceneObject* objectiveDialog = nullptr;
  engine::SceneObject* objectiveText = nullptr;  // carries the dialog's Text
  engine::Text* countdownText = nullptr;          // for the countdown's display
  engine::SceneObject* hurryNotice = nullptr;     // for the countdown's hurry notice
  std::vector<engine::SceneObject*> driveIndicators;  // front, rear, all-wheel
  std::vector<engine::SceneObject*> rearCameras;      // by vehicle number
  std::vector<engine::SceneObject*> rearViewSurfaces;  // by vehicle number
  GamePlayButtonHandler* buttons = nullptr;
};

// Builds the interface and fills the controller's screen, indicator, rear-view and
// siren-sound fields with it. The buttons reach the controller through a handle, so
// they do nothing once it is gone. One rear view per entry of `rearViews`.
InLevelHud buildInLevelHud(engine::Engine& engine, GameController& controller,
                           const std::vector<RearViewPlacement>& rearViews);

}  // namespace offroad
