/*
 * Checks the rules that move a player's progress: coins, purchases, level unlocking, the selected
 * level and the gate to free mode. The functions read and write a preference store directly, so a
 * test sets up keys, makes a call and looks at both the result and what was stored. Level
 * functions first pick their keys by the stored EnvironmentType, and the gate to free mode reads
 * environment 0 regardless. Sums are tried at the ends of the 32-bit range, where they must stop
 * at the limit and not wrap.
 */
#include "state/progress.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "platform/prefs/preference_store.h"
#include "state/pref_keys.h"

namespace offroad {
namespace {

constexpr int32_t IntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t IntMin = std::numeric_limits<int32_t>::min();

// The grant depends on whether the key exists, not on its value. After the first call the key is
// there, so a second start pays nothing.
TEST(FirstRunCoins, GrantedOnlyWhenTheKeyIsAbsent) {
  engine::PreferenceStore fresh;
  EXPECT_TRUE(grantFirstRunCoins(fresh));
  EXPECT_EQ(fresh.getInt("TotalCoins"), 500);
  EXPECT_FALSE(grantFirstRunCoins(fresh)) << "second start";
  EXPECT_EQ(fresh.getInt("TotalCoins"), 500);

  engine::PreferenceStore broke;
  // A player who has spent everything has a stored 0, which must not look like a first run.
  broke.setInt("TotalCoins", 0);
  EXPECT_FALSE(grantFirstRunCoins(broke));
  EXPECT_EQ(broke.getInt("TotalCoins"), 0);

  engine::PreferenceStore wrongType;  // any existing value counts, whatever its type
  wrongType.setString("TotalCoins", "lots");
  EXPECT_FALSE(grantFirstRunCoins(wrongType));
  EXPECT_EQ(wrongType.getString("TotalCoins"), "lots");
}

TEST(Coins, RewardsAndCompletionsAddToTheBalance) {
  engine::PreferenceStore prefs;
  // The balance starts at 0, a completed level adds 250, and the rewarded ad then adds 500 for
  // 750.
  EXPECT_EQ(payLevelCompleted(prefs), 250) << "absent balance reads 0";
  EXPECT_EQ(payRewardedAd(prefs), 750);
  EXPECT_EQ(prefs.getInt("TotalCoins"), 750);
}

TEST(Coins, SaturateAtTheIntegerLimits) {
  struct Case {
    const char* name;
    int32_t balance;
    int32_t amount;
    int32_t expected;
  };
  // A sum past either end stops there: IntMax - 100 + 250 would be 150 too high and gives IntMax,
  // and IntMin + 10 - 100 gives IntMin. JustFits lands on the limit exactly, with nothing cut off.
  const Case cases[] = {
      {"NearTop", IntMax - 100, 250, IntMax},
      {"AtTop", IntMax, 500, IntMax},
      {"JustFits", IntMax - 250, 250, IntMax},
      {"NearBottom", IntMin + 10, -100, IntMin},
      {"Ordinary", 1000, -300, 700},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::PreferenceStore prefs;
    prefs.setInt("TotalCoins", c.balance);
    EXPECT_EQ(addCoins(prefs, c.amount), c.expected);
    EXPECT_EQ(prefs.getInt("TotalCoins"), c.expected);
  }
  engine::PreferenceStore rich;
  rich.setInt("TotalCoins", IntMax - 1);
  EXPECT_EQ(payLevelCompleted(rich), IntMax);
  EXPECT_EQ(payRewardedAd(rich), IntMax);
}

TEST(Purchase, SubtractsThePriceAndUnlocks) {
  engine::PreferenceStore prefs;
  prefs.setInt("TotalCoins", 2000);
  // The call returns the new balance, 2000 - 1500 = 500, and marks the item as owned by storing 1
  // under the given key.
  EXPECT_EQ(purchaseItem(prefs, 1500, vehicleUnlockKey(1, "V", 3)), 500);
  EXPECT_EQ(prefs.getInt("TotalCoins"), 500);
  EXPECT_EQ(prefs.getInt("1V3"), 1);

  engine::PreferenceStore odd;  // a negative price at the top must not wrap to negative
  odd.setInt("TotalCoins", IntMax);
  EXPECT_EQ(purchaseItem(odd, -10, "Lock1"), IntMax);
  odd.setInt("TotalCoins", 0);
  // 0 - IntMin is 2147483648, one more than an int32_t can hold. Negating the price in 32 bits
  // would already overflow, so the sum needs a wider type before it is limited.
  EXPECT_EQ(purchaseItem(odd, IntMin, "Lock1"), IntMax);
}

// Completion of a level with the unlocked value and the count as given, in environment 0.
struct UnlockCase {
  const char* name;
  // Absent and 0 are kept apart because a key that was missing may have to stay missing.
  std::optional<int32_t> unlocked;  // none: key absent
  std::optional<int32_t> count;
  int32_t completed;
  UnlockResult result;
  std::optional<int32_t> unlockedAfter;  // none: still absent
};

TEST(UnlockAfterCompletion, OpensTheNextLevelOnlyFromTheHighest) {
  // The next level opens when the completed one equals the unlocked value and that value is below
  // the count: 5 of 10 becomes 6. Completing 3 with 5 unlocked changes nothing. An absent unlocked
  // value reads as 0, so level 0 opens 1 on a fresh store. An absent count reads as 0 too, which
  // makes level 0 the last. At IntMax the comparison with the count keeps the addition from
  // overflowing.
  const UnlockCase cases[] = {
      {"HighestOpensNext", 5, 10, 5, UnlockResult::Unlocked, 6},
      {"EarlierLevelReplayed", 5, 10, 3, UnlockResult::EarlierLevel, 5},
      {"NinthOpensAllTen", 9, 10, 9, UnlockResult::Unlocked, 10},
      {"LastLevelStays", 10, 10, 10, UnlockResult::AtLastLevel, 10},
      {"CountAbsentWritesBack", 0, std::nullopt, 0, UnlockResult::AtLastLevel, 0},
      {"FreshStoreLevelZero", std::nullopt, 10, 0, UnlockResult::Unlocked, 1},
      {"FreshStoreOtherLevel", std::nullopt, 10, 2, UnlockResult::EarlierLevel, std::nullopt},
      {"AtIntegerLimit", IntMax, IntMax, IntMax, UnlockResult::AtLastLevel, IntMax},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::PreferenceStore prefs;
    if (c.unlocked) prefs.setInt("UnlockedLevelsCount", *c.unlocked);
    if (c.count) prefs.setInt("TotalLevels", *c.count);
    EXPECT_EQ(unlockAfterCompletion(prefs, c.completed), c.result);
    if (c.unlockedAfter) {
      // The default of -99 makes an absent key fail the check, where the usual 0 could pass for a
      // stored 0.
      EXPECT_EQ(prefs.getInt("UnlockedLevelsCount", -99), *c.unlockedAfter);
    } else {
      EXPECT_FALSE(prefs.hasKey("UnlockedLevelsCount"));
    }
  }
}

TEST(UnlockAfterCompletion, UsesOnlyTheCurrentEnvironmentsKeys) {
  engine::PreferenceStore prefs;
  prefs.setInt("EnvironmentType", 2);
  prefs.setInt("UnlockedLevelsTerrainCountNew", 4);
  prefs.setInt("TotalTerrainLevelsNew", 10);
  // Environment 0 is given the same numbers, so using the wrong keys would return the same result.
  // The stored values that follow are what tell the two apart.
  prefs.setInt("UnlockedLevelsCount", 4);
  prefs.setInt("TotalLevels", 10);
  EXPECT_EQ(unlockAfterCompletion(prefs, 4), UnlockResult::Unlocked);
  EXPECT_EQ(prefs.getInt("UnlockedLevelsTerrainCountNew"), 5);
  EXPECT_EQ(prefs.getInt("UnlockedLevelsCount"), 4);
  EXPECT_FALSE(prefs.hasKey("UnlockedLevelsCountNew"));
}

TEST(UnlockAfterCompletion, EnvironmentOutsideRangeTouchesNoLevelKey) {
  for (int32_t env : {3, -1}) {
    SCOPED_TRACE(env);
    engine::PreferenceStore prefs;
    prefs.setInt("EnvironmentType", env);
    // These values would open level 1 if the call fell back to environment 0, so the unchanged 0
    // proves that it did not.
    prefs.setInt("UnlockedLevelsCount", 0);
    prefs.setInt("TotalLevels", 10);
    EXPECT_EQ(unlockAfterCompletion(prefs, 0), UnlockResult::NoEnvironment);
    EXPECT_EQ(prefs.getInt("UnlockedLevelsCount"), 0);
    // Coins are still paid by the completion.
    EXPECT_EQ(payLevelCompleted(prefs), 250);
  }
}

TEST(AdvanceSelectedLevel, StepsWithinTheBound) {
  struct Case {
    const char* name;
    int32_t environment;
    std::optional<int32_t> selected;
    int32_t total;
    int32_t expected;
  };
  // The new value is the selected level plus one, kept between 0 and the total minus one. With a
  // total of 10, 2 becomes 3, while 9 stays and 15 comes back to 9. A stored -5 is raised to 0,
  // and a total of 0 leaves no valid level and also gives 0. IntMax must reach 9 without the
  // addition wrapping.
  const Case cases[] = {
      {"Ordinary", 0, 2, 10, 3},
      {"LastStays", 0, 9, 10, 9},
      {"AbsentStartsAtZero", 0, std::nullopt, 10, 1},
      {"AboveBoundComesBack", 1, 15, 10, 9},
      {"NegativeStored", 2, -5, 10, 0},
      {"NoLevelsGivesZero", 0, 3, 0, 0},
      {"AtIntegerLimit", 0, IntMax, 10, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::PreferenceStore prefs;
    prefs.setInt("EnvironmentType", c.environment);
    // Follows the optional unchecked, so cases added to the table must stay within environments 0
    // to 2.
    const auto key = environmentKeys(c.environment)->selectedLevel;
    if (c.selected) key.write(prefs, *c.selected);
    EXPECT_EQ(advanceSelectedLevel(prefs, c.total), c.expected);
    EXPECT_EQ(key.read(prefs), c.expected);
  }
}

TEST(AdvanceSelectedLevel, EnvironmentTwoUsesItsOwnKeyAndTheSharedBound) {
  engine::PreferenceStore prefs;
  prefs.setInt("EnvironmentType", 2);
  prefs.setInt("SelectedLevelNew2", 4);
  prefs.setInt("SelectedLevel", 7);
  // Moving from 4 to 5 needs a bound of at least 6, so a smaller fallback would break this test.
  EXPECT_EQ(advanceSelectedLevel(prefs, NextLevelBoundFallback), 5);
  EXPECT_EQ(prefs.getInt("SelectedLevelNew2"), 5);
  EXPECT_EQ(prefs.getInt("SelectedLevel"), 7);
}

TEST(AdvanceSelectedLevel, EnvironmentOutsideRangeWritesNothing) {
  engine::PreferenceStore prefs;
  prefs.setInt("EnvironmentType", 5);
  prefs.setInt("SelectedLevel", 2);
  // -1 cannot be taken for a level, as a successful call returns 0 or more. Callers have to check
  // for it before using the result as an index.
  EXPECT_EQ(advanceSelectedLevel(prefs, 10), -1);
  EXPECT_EQ(prefs.getInt("SelectedLevel"), 2);
  EXPECT_FALSE(prefs.hasKey("SelectedLevelNew"));
  EXPECT_FALSE(prefs.hasKey("SelectedLevelNew2"));
}

TEST(FreeModeGate, OpensAtTheGateValue) {
  struct Case {
    std::optional<int32_t> unlocked;
    int32_t gate;
    bool open;
  };
  // The gate opens when the unlocked value is equal to it or above. An absent value reads as 0,
  // which is too little for a gate of 5 but enough for a gate of 0.
  const Case cases[] = {{4, 5, false}, {5, 5, true}, {std::nullopt, 5, false}, {std::nullopt, 0, true}, {2, 2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "unlocked " << c.unlocked.value_or(-1) << " gate " << c.gate);
    engine::PreferenceStore prefs;
    if (c.unlocked) prefs.setInt("UnlockedLevelsCount", *c.unlocked);
    prefs.setInt("SelectedLevel", 3);
    EXPECT_EQ(passFreeModeGate(prefs, c.gate), c.open);
    // Passing the gate also sets the selected level back to 0; a closed gate leaves the stored 3
    // alone.
    EXPECT_EQ(prefs.getInt("SelectedLevel"), c.open ? 0 : 3);
  }
}

TEST(FreeModeGate, ReadsTheFirstEnvironmentWhateverIsCurrent) {
  engine::PreferenceStore prefs;
  prefs.setInt("EnvironmentType", 2);
  // Nine levels would be enough if the current environment counted. The gate stays shut until
  // environment 0 has its own 5, which is enough for the default gate value.
  prefs.setInt("UnlockedLevelsTerrainCountNew", 9);
  EXPECT_FALSE(freeModeGateOpen(prefs));
  prefs.setInt("UnlockedLevelsCount", 5);
  EXPECT_TRUE(freeModeGateOpen(prefs));
}

}  // namespace
}  // namespace offroad
