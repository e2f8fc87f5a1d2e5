/*
 * Applies the game's progress and coin rules as read, compute and write steps on the preference
 * store. Nothing is cached between calls, so each rule works from the values stored at that
 * moment. Level rules first resolve the current environment's key set and stop before writing if
 * there is none, while coin rewards all pass through one saturating addition.
 */
#include "state/progress.h"

#include <algorithm>
#include <limits>

#include "platform/prefs/preference_store.h"
#include "state/pref_keys.h"

namespace offroad {

int32_t saturatingAdd(int32_t a, int32_t b) noexcept {
  // The sum of two 32-bit values always fits in 64 bits, so clamping afterwards is exact:
  // 2147483647 + 1 stays 2147483647.
  const int64_t sum = int64_t{a} + int64_t{b};
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
}

bool grantFirstRunCoins(engine::PreferenceStore& prefs) {
  // Tests for the key, not for a zero balance, so a player who has spent everything is not paid
  // again.
  if (prefs.hasKey(keys::TotalCoins.name)) return false;
  keys::TotalCoins.write(prefs, FirstRunCoins);
  return true;
}

int32_t addCoins(engine::PreferenceStore& prefs, int32_t amount) {
  const int32_t balance = saturatingAdd(keys::TotalCoins.read(prefs), amount);
  keys::TotalCoins.write(prefs, balance);
  return balance;
}

int32_t payLevelCompleted(engine::PreferenceStore& prefs) { return addCoins(prefs, LevelCompletedCoins); }

UnlockResult unlockAfterCompletion(engine::PreferenceStore& prefs, int32_t completedLevel) {
  const auto set = currentEnvironmentKeys(prefs);
  if (!set) return UnlockResult::NoEnvironment;
  const int32_t unlocked = set->unlockedLevels.read(prefs);
  if (unlocked != completedLevel) return UnlockResult::EarlierLevel;
  const int32_t count = set->levelCount.read(prefs);
  // In 64 bits, so an unlocked value at the integer limit cannot wrap around.
  if (int64_t{unlocked} + 1 <= count) {
    set->unlockedLevels.write(prefs, unlocked + 1);
    return UnlockResult::Unlocked;
  }
  set->unlockedLevels.write(prefs, unlocked);
  return UnlockResult::AtLastLevel;
}

int32_t advanceSelectedLevel(engine::PreferenceStore& prefs, int32_t totalLevels) {
  const auto set = currentEnvironmentKeys(prefs);
  if (!set) return -1;
  // With 10 levels, a selected 8 becomes 9 and a 9 stays 9.
  const int64_t next = int64_t{set->selectedLevel.read(prefs)} + 1;
  // The upper bound first and the lower bound last, so an empty range (no levels)
  // gives level 0 rather than -1.
  const int64_t clamped = std::max<int64_t>(0, std::min<int64_t>(next, int64_t{totalLevels} - 1));
  const auto value = static_cast<int32_t>(clamped);
  set->selectedLevel.write(prefs, value);
  return value;
}

bool freeModeGateOpen(const engine::PreferenceStore& prefs, int32_t gate) {
  // Reads environment 0's key whatever environment is current, and passing the gate resets that
  // same environment's selected level.
  return keys::UnlockedLevelsCount.read(prefs) >= gate;
}

bool passFreeModeGate(engine::PreferenceStore& prefs, int32_t gate) {
  if (!freeModeGateOpen(prefs, gate)) return false;
  keys::SelectedLevel.write(prefs, 0);
  return true;
}

int32_t payRewardedAd(engine::PreferenceStore& prefs) { return addCoins(prefs, RewardedAdCoins); }

int32_t purchaseItem(engine::PreferenceStore& prefs, int32_t price, std::string_view unlockKey) {
  // Negating INT32_MIN would overflow; subtract in 64 bits and clamp.
  const int64_t balance = int64_t{keys::TotalCoins.read(prefs)} - int64_t{price};
  const auto clamped = static_cast<int32_t>(std::clamp<int64_t>(
      balance, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  keys::TotalCoins.write(prefs, clamped);
  prefs.setInt(unlockKey, 1);
  return clamped;
}

}  // namespace offroad
