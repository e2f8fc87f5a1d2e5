/*
 * Keeps one vehicle's lock in step with its stored key. Unlock only reads the key, while Purchase
 * pays, stores it and opens the lock without reading it back. Purchase tests neither balance nor
 * lock, so its caller must do that first.
 */
#include "garage/vehicle_lock_controller.h"

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "state/pref_keys.h"
#include "state/progress.h"

namespace offroad {

std::string VehicleLockController::unlockKey() const { return vehicleUnlockKey(jeepNumer, prefix, id); }

void VehicleLockController::unlocked() noexcept {
  islocked = false;
  if (engine::SceneObject* icon = LockIcon.get()) icon->setActive(false);
}

void VehicleLockController::Unlock() noexcept {
  engine().log().info("Cheking lock unlock......");
  // A missing key reads as 0 and leaves islocked as the scene set it.
  if (engine().prefs().getInt(unlockKey(), 0) == 1) unlocked();
}

void VehicleLockController::Purchase() noexcept {
  const std::string key = unlockKey();
  // Saturating: a balance that changed since the price was checked never wraps.
  totalCoins = purchaseItem(engine().prefs(), price, key);
  engine().log().info("Vehicle Lock Controller ... " + key);
  unlocked();
}

}  // namespace offroad
