#pragma once
// The rules that move the stored progress: first-run coins, a completed level, the
// next-level step, the free mode gate, rewards and purchases. Each screen calls the
// rule it needs, so every rule lives in one place. All coin arithmetic saturates at
// the 32-bit limits instead of wrapping.

#include <cstdint>
#include <string_view>

namespace engine {
class PreferenceStore;
}

namespace offroad {

inline constexpr int32_t FirstRunCoins = 500;
inline constexpr int32_t LevelCompletedCoins = 250;
inline constexpr int32_t RewardedAdCoins = 500;
inline constexpr int32_t DefaultFreeModeGate = 5;  // unlocked level needed for free mode
// Default the in-level interface passes when it reads "TotalLevels" as its bound.
inline constexpr int32_t NextLevelBoundFallback = 10;

// a + b clamped into the 32-bit signed range.
int32_t saturatingAdd(int32_t a, int32_t b) noexcept;

// Writes 500 to "TotalCoins" when the key does not exist; an existing key is left
// alone whatever it holds. Returns true when it granted the coins.
bool grantFirstRunCoins(engine::PreferenceStore& prefs);

// Adds `amount` (may be negative) to "TotalCoins" (read with 0) and returns the new
// balance. Saturates: a balance near the limit never wraps negative.
int32_t addCoins(engine::PreferenceStore& prefs, int32_t amount);

// The coins of a completed level: "TotalCoins" plus 250. Returns the new balance.
int32_t payLevelCompleted(engine::PreferenceStore& prefs);

enum class UnlockResult {
  Unlocked,          // the next level was opened
  AtLastLevel,       // the completed level was the highest one the count allows; unchanged
  EarlierLevel,      // an earlier level was replayed; nothing written
  NoEnvironment,     // "EnvironmentType" outside 0..2; nothing read or written
};

// Opens the next level of the current environment when `completedLevel` is the highest
// unlocked one and the level count allows it (the unlocked value then rises by 1;
// at the last level it is written back unchanged).
UnlockResult unlockAfterCompletion(engine::PreferenceStore& prefs, int32_t completedLevel);

// Advances the current environment's selected level by one, kept within 0 to
// totalLevels - 1 (0 when totalLevels is 0 or less). Returns the value written, or -1
// when "EnvironmentType" is outside 0..2 and nothing was touched.
int32_t advanceSelectedLevel(engine::PreferenceStore& prefs, int32_t totalLevels);

// True when "UnlockedLevelsCount" (read with 0) reaches `gate`.
bool freeModeGateOpen(const engine::PreferenceStore& prefs, int32_t gate = DefaultFreeModeGate);
// The free mode entry: when the gate is open, writes 0 to "SelectedLevel" and returns true.
bool passFreeModeGate(engine::PreferenceStore& prefs, int32_t gate = DefaultFreeModeGate);

// The reward of a finished rewarded video: "TotalCoins" plus 500. Returns the new balance.
int32_t payRewardedAd(engine::PreferenceStore& prefs);

// A purchase: "TotalCoins" minus `price` (saturating) and 1 written to `unlockKey`.
// The caller has already checked that the balance covers the price. Returns the new
// balance.
int32_t purchaseItem(engine::PreferenceStore& prefs, int32_t price, std::string_view unlockKey);

}  // namespace offroad
