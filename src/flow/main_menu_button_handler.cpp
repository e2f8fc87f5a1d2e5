/*
 * Runs the main menu: switches its screens, stores the player's choices as preferences and starts
 * the scene changes. Choices travel to later scenes only through the preference store, so each is
 * written before the load that follows it. Scenes are reached by two routes: storing SceneToLoad
 * and opening the loading scene, which reads that key at its first frame, or handing the name
 * straight to the persistent loading overlay, which does not use the key.
 */
#include "flow/main_menu_button_handler.h"

#include "ads/ads_handler.h"
#include "ads/primary_ads.h"
#include "flow/loadingmanager.h"
#include "flow/menu_helpers.h"
#include "flow/scene_names.h"
#include "flow/sound_and_music_controller.h"
#include "flow/sound_manager.h"
#include "flow/store_links.h"
#include "platform/core/value_text.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/sequence.h"
#include "state/pref_keys.h"
#include "state/progress.h"

namespace offroad {

void MainMenuButtonHandler::onFirstFrame() noexcept {
  auto& prefs = engine().prefs();
  Soundmanager = world().findObjectOfType<SoundManager>();
  // The overlay outlives scene changes, so it may still cover the menu on arrival; while it is
  // active, MainMenuBackHandler ignores the back key.
  if (loadingmanager* loader = loadingmanager::Instance.get()) loader->HideLoading();
  grantFirstRunCoins(prefs);
  // Free mode is cleared on each arrival, so a choice from an earlier visit does not carry over.
  keys::FreeMode.write(prefs, 0);
  setActiveChecked(*this, MainMenuScreen, true, "MainMenuScreen");
  setActiveChecked(*this, ModeSelectionScreen, false, "ModeSelectionScreen");
  if (SoundAndMusicController* player = SoundAndMusicController::Instance.get()) {
    player->SetMainMenuMusic();
    player->PlayMusic();
  }
  if (PrimaryAds* ads = PrimaryAds::Instance()) {
    ads->RequestBannerAd();
    ads->HideLargeBannerAd();
  }
}

void MainMenuButtonHandler::startButtonPressed(const std::string& sceneName) noexcept {
  keys::FreeMode.write(engine().prefs(), 0);
  // The name must be one LoadingManager lists as a destination; with any other its load ends at
  // once and the player stays on the loading scene.
  keys::SceneToLoad.write(engine().prefs(), sceneName);
  engine().scenes().loadScene(scenes::Loading);
  playButtonClick();
}

void MainMenuButtonHandler::freeModeButtonPressed(const std::string& /*sceneName*/) noexcept { playButtonClick(); }

void MainMenuButtonHandler::LoadVehicleSelection(const std::string& sceneName) noexcept {
  engine().log().info("vehicle selection scene is loading");
  keys::SceneToLoad.write(engine().prefs(), sceneName);
  engine().scenes().loadScene(scenes::Loading);
  playButtonClick();
}

void MainMenuButtonHandler::EnableModeSelectionScreen() noexcept { startSequence(modeSelectionWithAd()); }

engine::Sequence MainMenuButtonHandler::modeSelectionWithAd() {
  playButtonClick();
  // The countdown dialog ends in an interstitial; the main screen stays under it.
  if (AdsHandler* ads = AdsHandler::Instance.get()) {
    if (engine::SceneObject* countdown = ads->AdCountdownDialog.get())
      countdown->setActive(true);
    else
      logMissing(*this, "the ad countdown dialog");
  }
  // Counts game time, so a slowed clock stretches it: at half speed the 1.5 seconds take 3 real
  // ones. The wait runs even when no countdown could be shown.
  co_await engine::WaitSeconds{ModeSelectionDelaySec};
  setActiveChecked(*this, ModeSelectionScreen, true, "ModeSelectionScreen");
  setActiveChecked(*this, MainMenuScreen, false, "MainMenuScreen");
}

// Closes both other screens, so it serves as the way back from either.
void MainMenuButtonHandler::EnableMainMenuScreen() noexcept {
  setActiveChecked(*this, MainMenuScreen, true, "MainMenuScreen");
  setActiveChecked(*this, ModeSelectionScreen, false, "ModeSelectionScreen");
  setActiveChecked(*this, EnvironmentSelectionScreen, false, "EnvironmentSelectionScreen");
  playButtonClick();
}

void MainMenuButtonHandler::LevelBasedBtnPressed(int32_t environment) noexcept {
  auto& prefs = engine().prefs();
  keys::FreeMode.write(prefs, 0);
  keys::EnvironmentType.write(prefs, environment);
  engine().log().info(engine::toText(keys::EnvironmentType.read(prefs)));
  // Without the overlay the choices above stay stored but no scene change starts.
  if (loadingmanager* loader = loadingmanager::Instance.get())
    loader->LoadScene(std::string(scenes::VehicleSelection));
  else
    logMissing(*this, "the persistent loading screen");
}

// Sets the flag only and moves to no screen. It holds through ChooseEnvironmentType, which leaves
// it alone, while startButtonPressed and LevelBasedBtnPressed put it back to 0.
void MainMenuButtonHandler::FreemodeBtnPressed() noexcept { keys::FreeMode.write(engine().prefs(), 1); }

void MainMenuButtonHandler::EnableEnvironmentSelection() noexcept {
  setActiveChecked(*this, EnvironmentSelectionScreen, true, "EnvironmentSelectionScreen");
  setActiveChecked(*this, ModeSelectionScreen, false, "ModeSelectionScreen");
  playButtonClick();
}

void MainMenuButtonHandler::ChooseWeatherType(int32_t weather) noexcept {
  auto& prefs = engine().prefs();
  keys::WeatherType.write(prefs, weather);
  engine().log().info(engine::toText(keys::WeatherType.read(prefs)));
  playButtonClick();
}

// Unlike LevelBasedBtnPressed, goes through the loading scene and keeps the current free mode
// flag.
void MainMenuButtonHandler::ChooseEnvironmentType(int32_t environment) noexcept {
  playButtonClick();
  auto& prefs = engine().prefs();
  keys::EnvironmentType.write(prefs, environment);
  engine().log().info(engine::toText(keys::EnvironmentType.read(prefs)));
  LoadVehicleSelection(std::string(scenes::VehicleSelection));
}

void MainMenuButtonHandler::moreAppsButtonPressed() noexcept {
  engine().app().openUrl(std::string(store_links::MoreGamesUrl));
}

void MainMenuButtonHandler::rateUsButtonPressed() noexcept {
  // The page follows the running app's own package identifier, so a renamed package needs no
  // change here.
  engine().app().openUrl(store_links::detailsPageFor(engine().app().packageIdentifier));
}

void MainMenuButtonHandler::PrivacyPolicy() noexcept {
  engine().app().openUrl(std::string(store_links::PrivacyPolicyUrl));
}

void MainMenuButtonHandler::SettingsBtnPressed() noexcept {
  setActiveChecked(*this, SettingDialogueBox, true, "SettingDialogueBox");
}

void MainMenuButtonHandler::RemoveAds() noexcept {
  keys::RemovedAds.write(engine().prefs(), 1);
  engine().log().info("Ads have been removed");
}

}  // namespace offroad
