#include "gameplay/hud/game_play_button_handler.h"

#include <string>

#include "ads/ads_handler.h"
#include "ads/primary_ads.h"
#include "flow/loadingmanager.h"
#include "flow/scene_names.h"
#include "flow/sound_manager.h"
#include "gameplay/controller/game_controller.h"
#include "platform/scene/engine.h"
#include "state/game_settings.h"
#include "state/pref_keys.h"
#include "state/progress.h"

namespace offroad {

void GamePlayButtonHandler::onCreated() noexcept {
  totalLevels = keys::TotalLevels.read(engine().prefs(), NextLevelBoundFallback);
  Soundmanager = world().findObjectOfType<SoundManager>();
}

void GamePlayButtonHandler::PauseBtnClicked() {
  GameController* controller = GameController::Instance.get();
  // The loading bar of a restart or a way home runs on the level's clock, which a pause
  // would slow a thousandfold: behind the bar the level is already gone for the player.
  if (controller && controller->outcome() == GameController::Outcome::Left) return;
  playClick();
  showPauseScreen(true);
  setTimeScale(true);
  if (controller) {
    // The free-mode ad spacing starts again from the moment of the pause.
    controller->advirtismentTimer.Reset();
  } else {
    engine().log().error("GamePlayButtonHandler: GameController is missing");
  }
  if (PrimaryAds* primary = PrimaryAds::Instance()) primary->RequestLargeBannerAd();
  if (AdsHandler* ads = AdsHandler::Instance.get()) ads->PrimaryThenSecondary();
}

void GamePlayButtonHandler::ResumeBtnClicked() {
  playClick();
  showPauseScreen(false);
  setTimeScale(false);
  hideLargeBanner();
}

void GamePlayButtonHandler::RestartBtnClicked() {
  playClick();
  leaveThroughLoadingScreen(scenes::GameplayAlias.data(), scenes::Gameplay.data());
  hideLargeBanner();
}

void GamePlayButtonHandler::NextLevelBtnClicked() {
  playClick();
  // From the last level the step keeps the value, so the button replays that level;
  // an environment outside 0..2 has no selected level to advance.
  advanceSelectedLevel(engine().prefs(), totalLevels);
  leaveThroughLoadingScreen(scenes::GameplayAlias.data(), scenes::Gameplay.data());
  hideLargeBanner();
}

void GamePlayButtonHandler::BackToHomeBtnClicked() {
  playClick();
  leaveThroughLoadingScreen(scenes::MainMenu.data(), scenes::MainMenu.data());
  hideLargeBanner();
  if (AdsHandler* ads = AdsHandler::Instance.get()) ads->SecondaryInterstitial();
}

void GamePlayButtonHandler::playClick() {
  if (SoundManager* sound = Soundmanager.get()) sound->PlayButtonClickedSound();
}

void GamePlayButtonHandler::showPauseScreen(bool shown) {
  if (engine::SceneObject* screen = pauseScreen.get()) {
    screen->setActive(shown);
  } else {
    engine().log().error("Pause Screen Missing!!!");
  }
}

void GamePlayButtonHandler::setTimeScale(bool paused) {
  GameSettings* settings = GameSettings::Instance.get();
  if (!settings) {
    // The pause must still pause: fall back to the holder's own values.
    engine().log().error("GamePlayButtonHandler: GameSettings is missing");
    const GameSettings defaults;
    engine().time().setTimeScale(paused ? defaults.pausedTimeScale : defaults.resumedTimeScale);
    return;
  }
  engine().time().setTimeScale(paused ? settings->pausedTimeScale : settings->resumedTimeScale);
}

void GamePlayButtonHandler::leaveThroughLoadingScreen(const char* sceneToLoad, const char* scene) {
  // The level keeps running behind the loading bar; it must not end there, or its
  // slow-motion end would stretch the bar a hundredfold.
  if (GameController* controller = GameController::Instance.get()) controller->leaveLevel();
  keys::SceneToLoad.write(engine().prefs(), sceneToLoad);
  setTimeScale(false);
  if (loadingmanager* loader = loadingmanager::Instance.get()) {
    loader->LoadScene(scene);
  } else {
    engine().log().error("GamePlayButtonHandler: loadingmanager is missing");
  }
}

void GamePlayButtonHandler::hideLargeBanner() {
  if (PrimaryAds* primary = PrimaryAds::storedInstance().get()) primary->HideLargeBannerAd();
}

}  // namespace offroad
