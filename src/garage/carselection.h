#pragma once
// The garage's controller: shows the vehicles one at a time, says for each whether it
// is locked and what it costs, buys a locked one with coins after a confirmation, pays
// coins for a rewarded video, and picks the vehicle to drive before going on to level
// selection (level based play) or straight into gameplay (free mode).
//
// The coin balance is re-read from the preference store every frame, which is how
// coins paid by a rewarded video appear without any other notification.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class Text;
}

namespace offroad {

class VehicleLockController;

class Carselection : public engine::Component {
  ENGINE_COMPONENT(Carselection)
 public:
  engine::Ref<engine::SceneObject> BlackOut;  // shown by Close
  engine::Ref<engine::Text> TotalCoins;       // the coin balance
  int32_t totalCoins = 0;                     // last balance read
  // Where the button click of SelectBus and Close is sent; it plays through the menus' sound player.
  engine::Ref<engine::SceneObject> GameSounds;
  // The vehicle objects in browsing order, each with a VehicleLockController.
  std::vector<engine::Ref<engine::SceneObject>> Vehicles;
  int32_t vehicleIndex = 0;  // the vehicle on show; its starting value is scene data
  // The select/buy button: child 0 is the lock badge shown for locked vehicles, child 1
  // carries the text that reads the price or "Select".
  engine::Ref<engine::SceneObject> SelectBtn;
  engine::Ref<engine::SceneObject> VehicleLockIcon;
  engine::Ref<engine::SceneObject> AreYouSureDialog;
  engine::Ref<engine::SceneObject> NotEnoughCoinsDialog;
  engine::Ref<engine::SceneObject> AdNotAvailable;

  // The garage of the current scene: set when created unless a live one holds it.
  inline static engine::Ref<Carselection> Instance;

  void NextVehicle() noexcept;
  void PrevVehicle() noexcept;
  void SelectBtnClick() noexcept;
  void YesClick() noexcept;
  void NoClick() noexcept;
  void OkClick() noexcept;
  void ShowRewardedVideoAd() noexcept;
  void PlayClick() noexcept;
  void BacktoMainClicked() noexcept;
  void SelectBus() noexcept;
  void SelectBusNum(int32_t busNum) noexcept;
  void Close() noexcept;
  void UpdateCoins() noexcept;
  // Shows only the vehicle at vehicleIndex and refreshes the button.
  void ResetBuss() noexcept;
  // Refreshes the select/buy button for vehicle `num`.
  void ResetBus(int32_t num) noexcept;
  // Opens the confirmation or the not-enough-coins dialog for vehicle `num`.
  void PurchaseHandler(int32_t num) noexcept;

 protected:
  void onCreated() noexcept override;
  void onEnabled() noexcept override;
  void onFirstFrame() noexcept override;
  void onUpdate() noexcept override { UpdateCoins(); }

 private:
  // The opening steps run when enabled and again at the first frame.
  void opening() noexcept;
  // The lock of vehicle `num`, or null (logged) when the index is past the list or the
  // entry has none: `what` names the step that is skipped.
  VehicleLockController* lockOf(int32_t num, const char* what) noexcept;
  void loadThroughOverlay(std::string_view scene) noexcept;
  // Registers the 500-coin reward with the ad policy; false (logged) without a policy.
  bool registerReward() noexcept;
};

}  // namespace offroad
