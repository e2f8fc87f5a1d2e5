/*
 * Runs the garage screen around vehicleIndex. NextVehicle and PrevVehicle move it, ResetBuss then
 * shows that vehicle alone, and ResetBus sets the button from its lock. Pressing the button leads
 * to PurchaseHandler while the vehicle is locked; otherwise it stores the choice and leaves
 * through PlayClick. A purchase goes from PurchaseHandler's dialog to YesClick, which buys through
 * the vehicle's lock. The balance and the choice live in the preference store, so totalCoins is
 * only a copy for display and for the price test.
 */
#include "garage/carselection.h"

#include <string>

#include "ads/ads_handler.h"
#include "ads/primary_ads.h"
#include "ads/rewards_script.h"
#include "ads/secondary_ads.h"
#include "flow/loadingmanager.h"
#include "flow/menu_helpers.h"
#include "flow/scene_names.h"
#include "flow/sound_and_music_controller.h"
#include "garage/vehicle_lock_controller.h"
#include "platform/core/value_text.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/widgets.h"
#include "state/pref_keys.h"

namespace offroad {

namespace {
// Delay of the primary network's interstitial after free-mode play.
constexpr double InterstitialDelaySec = 1.0;
}  // namespace

// [Section] Opening

void Carselection::onCreated() noexcept {
  // A controller destroyed with an earlier scene tests empty, so the newest takes over.
  if (!Instance) Instance = this;
}

// Stores the vehicle on show as the selected one, so opening the garage replaces an earlier stored
// choice with vehicleIndex.
void Carselection::opening() noexcept {
  auto& prefs = engine().prefs();
  UpdateCoins();
  keys::SelectedVehicle.write(prefs, vehicleIndex);
  engine().log().info("Selected vehicleIndex//////////" + engine::toText(keys::SelectedVehicle.read(prefs)));
  ResetBuss();
}

void Carselection::onEnabled() noexcept { opening(); }

void Carselection::onFirstFrame() noexcept {
  // The loading screen persists across scenes, so the garage takes it down once it has reached its
  // first frame.
  if (loadingmanager* loader = loadingmanager::Instance.get()) loader->HideLoading();
  if (PrimaryAds* ads = PrimaryAds::Instance()) {
    ads->RequestBannerAd();
    if (ads->LargebannerView) ads->HideLargeBannerAd();
  }
  opening();
}

void Carselection::UpdateCoins() noexcept {
  totalCoins = keys::TotalCoins.read(engine().prefs());
  // A balance's digits fit the string's own buffer, so the per-frame refresh allocates nothing.
  if (engine::Text* text = TotalCoins.get()) text->text = engine::toText(totalCoins);
}

// [Section] Browsing

VehicleLockController* Carselection::lockOf(int32_t num, const char* what) noexcept {
  if (num < 0 || static_cast<size_t>(num) >= Vehicles.size()) {
    engine().log().error("Carselection: vehicle " + engine::toText(num) + " is outside the " +
                         engine::toText(Vehicles.size()) + " vehicles; " + what + " skipped");
    return nullptr;
  }
  engine::SceneObject* vehicle = Vehicles[static_cast<size_t>(num)].get();
  VehicleLockController* lock = vehicle ? vehicle->getComponent<VehicleLockController>() : nullptr;
  if (!lock)
    engine().log().error("Carselection: vehicle " + engine::toText(num) + " has no VehicleLockController; " + what +
                         " skipped");
  return lock;
}

void Carselection::ResetBuss() noexcept {
  // Both sides are compared as signed 64-bit values, so a negative vehicleIndex matches no entry
  // and hides every vehicle instead of being converted to a huge unsigned number.
  for (size_t i = 0; i < Vehicles.size(); ++i)
    if (engine::SceneObject* vehicle = Vehicles[i].get()) vehicle->setActive(static_cast<int64_t>(i) == vehicleIndex);
  ResetBus(vehicleIndex);
}

void Carselection::ResetBus(int32_t num) noexcept {
  engine().log().info("Inside reset buusssss check " + engine::toText(num));
  VehicleLockController* lock = lockOf(num, "the select button refresh");
  if (!lock) return;
  engine::SceneObject* button = SelectBtn.get();
  engine::SceneObject* badge = button ? button->child(0) : nullptr;
  engine::SceneObject* caption = button ? button->child(1) : nullptr;
  engine::Text* text = caption ? caption->getComponentInChildren<engine::Text>(true) : nullptr;
  // The badge and the text are looked up separately and either may be null. The gap is logged once
  // for the pair, and the part that was found is still updated below.
  if (!badge || !text) logMissing(*this, "SelectBtn (a badge child and a text child)");
  if (lock->islocked) {
    engine().log().info("Inside reset buusssss if        check ");
    if (badge) badge->setActive(true);
    if (text) text->text = engine::toText(lock->price);
    keys::CurrentCar.write(engine().prefs(), num);
    setActiveChecked(*this, VehicleLockIcon, true, "VehicleLockIcon");
  } else {
    engine().log().info("Inside reset buusssss else        check ");
    if (badge) badge->setActive(false);
    if (text) text->text = "Select";
    setActiveChecked(*this, VehicleLockIcon, false, "VehicleLockIcon");
  }
}

// Wraps from the last vehicle to the first: with 3 vehicles, index 2 goes to 0. An empty list
// makes last -1, so index 0 falls through to the final branch and nothing changes.
void Carselection::NextVehicle() noexcept {
  const auto last = static_cast<int32_t>(Vehicles.size()) - 1;
  if (vehicleIndex < last) {
    ++vehicleIndex;
  } else if (vehicleIndex == last) {
    vehicleIndex = 0;
    engine().log().error("Seleced vehicle index is ......" + engine::toText(vehicleIndex));
  } else {
    return;
  }
  ResetBuss();
}

// The mirror of NextVehicle: with 3 vehicles, index 0 wraps to 2. A negative index is left alone
// and the display is not refreshed.
void Carselection::PrevVehicle() noexcept {
  if (vehicleIndex > 0) {
    --vehicleIndex;
  } else if (vehicleIndex == 0) {
    vehicleIndex = static_cast<int32_t>(Vehicles.size()) - 1;
  } else {
    return;
  }
  ResetBuss();
}

void Carselection::SelectBus() noexcept {
  playButtonClick();
  ResetBuss();
}

// Changes the stored choice alone; vehicleIndex and the vehicle on show stay as they are.
void Carselection::SelectBusNum(int32_t busNum) noexcept { keys::SelectedVehicle.write(engine().prefs(), busNum); }

// [Section] Buying

void Carselection::SelectBtnClick() noexcept {
  // One button serves two purposes, decided by the lock at the moment of the click and not by the
  // caption. For an open vehicle the choice is stored before PlayClick, which starts leaving the
  // garage and reads the choice back for its log.
  VehicleLockController* lock = lockOf(vehicleIndex, "the select button");
  if (!lock) return;
  if (lock->islocked) {
    PurchaseHandler(vehicleIndex);
    return;
  }
  engine().log().error("Vehicle index " + engine::toText(vehicleIndex));
  keys::SelectedVehicle.write(engine().prefs(), vehicleIndex);
  PlayClick();
}

// Takes no coins, only picks the dialog to open. The balance is read from the store again, so the
// test does not rest on an older copy. A balance equal to the price is enough: 500 coins for a
// price of 500 opens the confirmation, 499 opens the other dialog.
void Carselection::PurchaseHandler(int32_t num) noexcept {
  VehicleLockController* lock = lockOf(num, "the purchase");
  if (!lock) return;
  totalCoins = keys::TotalCoins.read(engine().prefs());
  if (totalCoins < lock->price)
    setActiveChecked(*this, NotEnoughCoinsDialog, true, "NotEnoughCoinsDialog");
  else
    setActiveChecked(*this, AreYouSureDialog, true, "AreYouSureDialog");
}

void Carselection::YesClick() noexcept {
  // The balance is not tested again here: the test when the dialog opened stands. The
  // purchase's arithmetic saturates, so a balance that fell since can never wrap.
  if (VehicleLockController* lock = lockOf(vehicleIndex, "the purchase")) lock->Purchase();
  // Done whether or not a lock was found, so the dialog closes either way. The balance and the
  // button are then refreshed from the state the purchase left, which is how the price gives way
  // to "Select".
  setActiveChecked(*this, AreYouSureDialog, false, "AreYouSureDialog");
  UpdateCoins();
  ResetBus(vehicleIndex);
}

void Carselection::NoClick() noexcept { setActiveChecked(*this, AreYouSureDialog, false, "AreYouSureDialog"); }

void Carselection::OkClick() noexcept { setActiveChecked(*this, NotEnoughCoinsDialog, false, "NotEnoughCoinsDialog"); }

// The dialog is closed only after the reward is registered; without a policy it stays open and the
// caller shows no video.
bool Carselection::registerReward() noexcept {
  AdsHandler* policy = AdsHandler::Instance.get();
  if (!policy) {
    // Without the policy nothing would pay for the video: do not show one.
    logMissing(*this, "the ad policy");
    return false;
  }
  policy->AssingRewardedforAd(RewardsScript::giveRewardCallback());
  // A video started from the garage closes its not-enough-coins dialog.
  if (engine::SceneObject* dialog = NotEnoughCoinsDialog.get()) dialog->setActive(false);
  return true;
}

// Tries the primary network first, then the secondary, and opens the no-ad dialog when neither has
// a video loaded. The reward has to be registered before the video is shown, so that the policy
// already knows what to pay. If registering fails, the method ends there without trying the other
// network, since the same policy would be missing for it too.
void Carselection::ShowRewardedVideoAd() noexcept {
  PrimaryAds* primary = PrimaryAds::Instance();
  if (primary && primary->isRewardedAdLoaded()) {
    if (registerReward()) primary->ShowRewardedAd();
    return;
  }
  SecondaryAds* secondary = SecondaryAds::Instance();
  if (secondary && secondary->isRewardedAdLoaded) {
    if (registerReward()) secondary->ShowSecondaryRewardedAd();
    return;
  }
  engine().log().info("Ad Not Available!");
  setActiveChecked(*this, AdNotAvailable, true, "AdNotAvailable");
}

// [Section] Leaving

void Carselection::loadThroughOverlay(std::string_view scene) noexcept {
  if (loadingmanager* loader = loadingmanager::Instance.get())
    loader->LoadScene(std::string(scene));
  else
    logMissing(*this, "the persistent loading screen");
}

// Any non-zero FreeMode goes straight to gameplay, zero goes to level selection. SceneToLoad is
// written before the load starts. In free mode the stored name is the alias while the overlay is
// given the gameplay scene's own name, so the two constants are not interchangeable here.
void Carselection::PlayClick() noexcept {
  auto& prefs = engine().prefs();
  if (keys::FreeMode.read(prefs) != 0) {
    keys::SceneToLoad.write(prefs, scenes::GameplayAlias);
    loadThroughOverlay(scenes::Gameplay);
    // Scheduled on the ad policy, which outlives this scene: it fires in the next one.
    if (AdsHandler* ads = AdsHandler::Instance.get())
      ads->invoke(ENGINE_OP(AdsHandler::primaryonly), InterstitialDelaySec);
  } else {
    keys::SceneToLoad.write(prefs, scenes::LevelSelection);
    loadThroughOverlay(scenes::LevelSelection);
  }
  engine().log().error("Final Selected Vehicle is" + engine::toText(keys::SelectedVehicle.read(prefs)));
}

void Carselection::BacktoMainClicked() noexcept { loadThroughOverlay(scenes::MainMenu); }

// Leaves no state to restore: when the object is enabled again, opening refreshes the coins, the
// stored choice and the button.
void Carselection::Close() noexcept {
  playButtonClick();
  setActiveChecked(*this, BlackOut, true, "BlackOut");
  object().setActive(false);
}

}  // namespace offroad
