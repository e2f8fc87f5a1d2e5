#pragma once
// The selection screens around the level grid: three panels (level selection, game
// mode, car selection), the play, back and free mode buttons, the free mode gate and
// the car selection panel's vehicle toggles.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "state/pref_keys.h"
#include "state/progress.h"

namespace offroad {

enum SELECTION_SCREENS_ENUM : int32_t {
  LEVEL_SELECTION = 0,  // the level grid
  GAME_MODE = 1,        // the game mode panel
  CAR_SELECTION = 2,    // the car selection panel
};

class SelectionScreensManager : public engine::Component {
  ENGINE_COMPONENT(SelectionScreensManager)
 public:
  // Vehicle buttons of the car selection panel; each carries a toggle.
  std::vector<engine::Ref<engine::SceneObject>> carButtonsArray;
  // Key under which a chosen vehicle index is written.
  std::string carPrefs{keys::SelectedVehicle.name};
  // The lowest "UnlockedLevelsCount" that lets the player into free mode from here.
  int32_t levelToUnlockForFreeMode = DefaultFreeModeGate;
  // Shown when the free mode gate refuses.
  engine::Ref<engine::SceneObject> noticeScreen;
  engine::Ref<engine::SceneObject> levelSelectionPanel;
  engine::Ref<engine::SceneObject> carSelectionPanel;
  engine::Ref<engine::SceneObject> gameModePanel;

  void showSelectionScreen(SELECTION_SCREENS_ENUM screen) noexcept;
  void showLevelSelectionPanel() noexcept;
  void showCarSelectionPanel() noexcept;
  void showGameModePanel() noexcept;
  void backToMainMenu(const std::string& sceneName) noexcept;
  void startGamePlay(const std::string& sceneName) noexcept;
  void freeMode(const std::string& sceneName) noexcept;
  void NoticeOkButton() noexcept;
  void carSelection(int32_t index) noexcept;

 protected:
  void onFirstFrame() noexcept override;

 private:
  void showPanels(bool levelSelection, bool carSelection, bool gameMode) noexcept;
  // The persistent loading screen loads `sceneName`; the primary-only interstitial
  // follows one second later.
  void leaveThrough(const std::string& sceneName) noexcept;
};

}  // namespace offroad
