#pragma once
// The in-level interface: the HUD (countdown, hurry notice, collected items, pause
// button, coins), the objective dialog, the pause menu and the completion and failure
// screens. Buttons carry stable names (`PauseButton`, `ResumeButton`, `RestartButton`,
// `NextLevelButton`, `HomeButton`) so scripts and the in-level button handler find them.

namespace engine {
class Engine;
class SceneObject;
class Text;
}  // namespace engine

namespace offroad {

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
  engine::SceneObject* failedScreen = nullptr;
  GamePlayButtonHandler* buttons = nullptr;  // behind every in-level button
};

// `level` gives the objective and whether there are items to collect; free mode has
// neither countdown nor counter.
GameplayScreens buildGameplayScreens(engine::Engine& engine, const LevelDef& level, bool freeMode);

}  // namespace offroad
