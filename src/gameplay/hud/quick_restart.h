#pragma once
// Quick restart: a key (Backspace, or a controller's Back button) that restarts the
// level the way the pause menu's Restart button does, loading bar included, without
// opening the menu first. It does nothing while a card that asks for an answer is up
// (the objective, the controls card), once the player is leaving the level, or twice.

#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class SceneObject;
}

namespace offroad {

class GamePlayButtonHandler;
class GameController;

class QuickRestart : public engine::Component {
  ENGINE_COMPONENT(QuickRestart)
 public:
  std::vector<std::string> keys{"Backspace", "Gamepad Back"};
  engine::Ref<GamePlayButtonHandler> buttons;
  // While any of these is shown the key does nothing.
  std::vector<engine::Ref<engine::SceneObject>> blockingScreens;
  // The scene's controller; empty: the running scene's.
  engine::Ref<GameController> controller;

  // Restarts through the buttons' Restart, when nothing blocks it; false otherwise.
  bool restart();

 protected:
  void onUpdate() noexcept override;

 private:
  bool m_done = false;
};

}  // namespace offroad
