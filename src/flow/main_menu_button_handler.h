#pragma once
// The main menu: three screens (main, mode selection, environment selection) and
// the settings dialog; the mode, environment and weather choices, written to the
// preference store at once; store links; the first-run coins.

#include <cstdint>
#include <string>

#include "platform/scene/component.h"

namespace engine {
class Sequence;
}

namespace offroad {

class SoundManager;

class MainMenuButtonHandler : public engine::Component {
  ENGINE_COMPONENT(MainMenuButtonHandler)
 public:
  engine::Ref<SoundManager> Soundmanager;  // the persistent click-sound object, found at the first frame
  engine::Ref<engine::SceneObject> SettingDialogueBox;
  engine::Ref<engine::SceneObject> MainMenuScreen;
  engine::Ref<engine::SceneObject> ModeSelectionScreen;
  engine::Ref<engine::SceneObject> EnvironmentSelectionScreen;

  // Seconds of game time the main screen stays under the ad countdown before the
  // mode selection screen replaces it.
  static constexpr double ModeSelectionDelaySec = 1.5;

  void startButtonPressed(const std::string& sceneName) noexcept;
  void freeModeButtonPressed(const std::string& sceneName) noexcept;
  void LoadVehicleSelection(const std::string& sceneName) noexcept;
  void EnableModeSelectionScreen() noexcept;
  void EnableMainMenuScreen() noexcept;
  void LevelBasedBtnPressed(int32_t environment) noexcept;
  void FreemodeBtnPressed() noexcept;
  void EnableEnvironmentSelection() noexcept;
  void ChooseWeatherType(int32_t weather) noexcept;
  void ChooseEnvironmentType(int32_t environment) noexcept;
  void moreAppsButtonPressed() noexcept;
  void rateUsButtonPressed() noexcept;
  void PrivacyPolicy() noexcept;
  void SettingsBtnPressed() noexcept;
  void RemoveAds() noexcept;

 protected:
  void onFirstFrame() noexcept override;

 private:
  engine::Sequence modeSelectionWithAd();
};

}  // namespace offroad
