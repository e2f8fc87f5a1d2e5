#pragma once
// The in-level interface: the HUD (countdown, hurry notice, collected items, pause
// button, coins), the objective dialog, the pause menu and the completion and failure
// screens (the failure card says why the run failed). Buttons carry stable names
// (`PauseButton`, `ResumeButton`, `RestartButton`, `NextLevelButton`, `HomeButton`) so
// scripts and the in-level button handler find them. The vehicle's own part (its
// buttons, mirrors, key screen and shortcuts) is added by buildVehicleHud (ingame_hud.h).

namespace engine {
class Engine;
class SceneObject;
class Text;
}  // namespace engine

namespace offroad {

class GameController;
class GamePlayButtonHandler;
struct LevelDef;

struct GameplayScreens {
  engine::SceneObject* hud = nullptr;
  engine::SceneObject* countdown = nullptr;  // carries the countdown's display
  engine::Text* countdownText = nullptr;
  engine::SceneObject* hurryNotice = nullptr;
  engine::Text* collectibleText = nullptr;
  engine::SceneObject* objectiveScreen = nullptr;
  engine::SceneObject* objectiveText = nullptr;  // carries the dialog's Text
  engine::SceneObject* pauseScreen = nullptr;
  engine::SceneObject* completeScreen = nullptr;
  engine::SceneObject* completeCard = nullptr;  // the completion screen's card
  float completeResultTop = 0;  // where the card keeps room for the run's result, from its top
  engine::SceneObject* failedScreen = nullptr;
  GamePlayButtonHandler* buttons = nullptr;  // behind every in-level button
};

// `level` gives the objective and whether there are items to collect; free mode has
// neither countdown nor counter.
GameplayScreens buildGameplayScreens(engine::Engine& engine, const LevelDef& level, bool freeMode);

// Wires the screens into the level controller: the outcome screens, the objective
// dialog and its text, the collected-items counter, and the countdown as part of what
// is shown with the vehicle.
void connectScreens(GameController& controller, const GameplayScreens& screens);

// A settings button on the pause menu's card that opens `settings` over it.
void addSettingsToPause(const GameplayScreens& screens, engine::SceneObject& settings);

}  // namespace offroad
