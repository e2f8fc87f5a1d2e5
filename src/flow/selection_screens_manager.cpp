/*
 * Switches between the three selection panels and leads out of them to the menu, the level or free
 * mode. Every exit stores a scene name under the scene-to-load preference before it asks for a
 * scene change. Menu and level go through the persistent loading screen with an interstitial to
 * follow, while free mode must pass its gate and loads the loading scene directly. Vehicle toggles
 * write their index to the preferences.
 */
#include "flow/selection_screens_manager.h"

#include <fmt/format.h>

#include "ads/ads_handler.h"
#include "ads/primary_ads.h"
#include "flow/loadingmanager.h"
#include "flow/menu_helpers.h"
#include "flow/scene_names.h"
#include "platform/core/value_text.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/widgets.h"
#include "state/pref_keys.h"

namespace offroad {

namespace {
// Delay of the interstitial after leaving the selection screens.
constexpr double InterstitialDelaySec = 1.0;
}  // namespace

void SelectionScreensManager::onFirstFrame() noexcept {
  showSelectionScreen(LEVEL_SELECTION);
  // The loading screen outlives the scene change, so it has to be hidden once this scene is up. It
  // may be absent, as may the ads object, and each is then skipped silently.
  if (loadingmanager* loader = loadingmanager::Instance.get()) loader->HideLoading();
  if (PrimaryAds* ads = PrimaryAds::Instance()) {
    ads->RequestBannerAd();
    ads->HideLargeBannerAd();
  }
}

// Each call sets all three panels, so a panel left on earlier cannot stay visible beside the new
// one. A missing panel is logged and the others are still switched.
void SelectionScreensManager::showPanels(bool levelSelection, bool carSelection, bool gameMode) noexcept {
  setActiveChecked(*this, gameModePanel, gameMode, "gameModePanel");
  setActiveChecked(*this, levelSelectionPanel, levelSelection, "levelSelectionPanel");
  setActiveChecked(*this, carSelectionPanel, carSelection, "carSelectionPanel");
}

void SelectionScreensManager::showSelectionScreen(SELECTION_SCREENS_ENUM screen) noexcept {
  switch (screen) {
    case GAME_MODE: showPanels(false, false, true); break;
    case CAR_SELECTION: showPanels(false, true, false); break;
    // Covers LEVEL_SELECTION and any value outside the enum, so some panel is always asked for.
    default: showPanels(true, false, false); break;
  }
}

void SelectionScreensManager::showLevelSelectionPanel() noexcept { showPanels(true, false, false); }
void SelectionScreensManager::showCarSelectionPanel() noexcept { showPanels(false, true, false); }
void SelectionScreensManager::showGameModePanel() noexcept { showPanels(false, false, true); }

// The two halves are independent: without a loading screen the error is logged and the
// interstitial is still scheduled.
void SelectionScreensManager::leaveThrough(const std::string& sceneName) noexcept {
  if (loadingmanager* loader = loadingmanager::Instance.get())
    loader->LoadScene(sceneName);
  else
    logMissing(*this, "the persistent loading screen");
  // Scheduled on the ad policy, which outlives this scene.
  if (AdsHandler* ads = AdsHandler::Instance.get())
    ads->invoke(ENGINE_OP(AdsHandler::primaryonly), InterstitialDelaySec);
}

// The passed name is only stored; the scene that loads is always the main menu.
void SelectionScreensManager::backToMainMenu(const std::string& sceneName) noexcept {
  engine().log().info("back to Main Menu");
  keys::SceneToLoad.write(engine().prefs(), sceneName);
  leaveThrough(std::string(scenes::MainMenu));
}

// As in backToMainMenu, the passed name is only stored, and the scene loaded is the gameplay
// scene.
void SelectionScreensManager::startGamePlay(const std::string& sceneName) noexcept {
  auto& prefs = engine().prefs();
  engine().log().error("Vehcile num in Level Selection is" + engine::toText(keys::SelectedVehicle.read(prefs)));
  keys::SceneToLoad.write(prefs, sceneName);
  leaveThrough(std::string(scenes::Gameplay));
}

void SelectionScreensManager::freeMode(const std::string& sceneName) noexcept {
  auto& prefs = engine().prefs();
  engine().log().info("free mode unlock count " + engine::toText(keys::UnlockedLevelsCount.read(prefs)));
  // A refusal returns before anything is written, so the stored scene name stays as it was while
  // the notice is up.
  if (!passFreeModeGate(prefs, levelToUnlockForFreeMode)) {
    setActiveChecked(*this, noticeScreen, true, "noticeScreen");
    return;
  }
  // Written before the load is requested, so the value is in place when the next scene starts.
  keys::SceneToLoad.write(prefs, sceneName);
  engine().scenes().loadScene(scenes::Loading);
}

void SelectionScreensManager::NoticeOkButton() noexcept {
  setActiveChecked(*this, noticeScreen, false, "noticeScreen");
}

void SelectionScreensManager::carSelection(int32_t index) noexcept {
  // With 4 buttons, indexes 0 to 3 pass; -1 and 4 are logged and the stored choice is kept.
  if (index < 0 || static_cast<size_t>(index) >= carButtonsArray.size()) {
    logMissing(*this, fmt::format("carButtonsArray[{}]", index));
    return;
  }
  engine::SceneObject* button = carButtonsArray[static_cast<size_t>(index)].get();
  engine::Toggle* toggle = button ? button->getComponent<engine::Toggle>() : nullptr;
  if (!toggle) {
    logMissing(*this, fmt::format("the toggle of carButtonsArray[{}]", index));
    return;
  }
  // A toggle that is off makes no choice. Without this test, a call for a button being switched
  // off could overwrite the index of the one switched on.
  if (!toggle->isOn()) return;
  engine().prefs().setInt(carPrefs, index);
  engine().log().info("car selection index " + engine::toText(index));
}

}  // namespace offroad
