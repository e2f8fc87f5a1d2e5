#pragma once
// The lock of one garage vehicle: its price, whether it must still be bought, and its
// unlock key in the preference store (jeepNumer, prefix and id joined), which holds 1
// once it is bought. Two vehicles whose parts join to the same text share one key.

#include <cstdint>
#include <string>

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace offroad {

class VehicleLockController : public engine::Component {
  ENGINE_COMPONENT(VehicleLockController)
 public:
  int32_t price = 0;   // coins
  bool islocked = false;  // set by the scene for paid vehicles; only ever cleared here
  int32_t totalCoins = 0; // balance after the last purchase through this lock
  std::string prefix;  // middle part of the unlock key
  int32_t id = 0;      // last part
  int32_t jeepNumer = 0;  // first part
  engine::Ref<engine::SceneObject> LockIcon;       // optional; hidden once unlocked
  engine::Ref<engine::SceneObject> ItemPriceText;  // the price label; not touched here

  std::string unlockKey() const;
  // Re-reads the unlock key: exactly 1 unlocks.
  void Unlock() noexcept;
  // Pays the price from "TotalCoins" and stores the unlock key.
  void Purchase() noexcept;

 protected:
  void onEnabled() noexcept override { Unlock(); }
  void onFirstFrame() noexcept override { Unlock(); }

 private:
  void unlocked() noexcept;
};

}  // namespace offroad
