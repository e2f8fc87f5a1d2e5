/*
 * Guards the names, types and defaults of the stored preferences, where a changed string would
 * make existing values unreachable. The key table is checked for duplicates and against expected
 * rows, then the typed keys are read from fresh and from deliberately mixed stores. Keys for a
 * level also depend on the environment: environmentKeys gives the set for 0 to 2 and nothing
 * otherwise, and currentEnvironmentKeys picks the set by the stored EnvironmentType. Keys for
 * vehicles and locks are instead joined from their parts at run time.
 */
#include "state/pref_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/prefs/preference_store.h"
#include "state/game_constants.h"

namespace offroad {
namespace {

TEST(PrefKeyTable, NamesAreUniqueAndReadersGetTheirDefaults) {
  std::set<std::string_view> names;
  for (const auto& row : prefKeyTable()) {
    SCOPED_TRACE(std::string(row.name));
    EXPECT_TRUE(names.insert(row.name).second) << "declared twice";
    EXPECT_FALSE(row.name.empty());
  }
  struct Case {
    std::string_view name;
    PrefType type;
    // Kept as text whatever the key's type, so an integer default of 0 appears as "0".
    std::string_view readerDefault;
  };
  const Case cases[] = {
      {"TotalCoins", PrefType::Int, "0"},        {"SceneToLoad", PrefType::String, "GamePlay"},
      {"Controls", PrefType::Int, "1"},          {"QualitySetting", PrefType::Int, "1"},
      {"AudioState", PrefType::IntOrFloat, "1"}, {"Sound", PrefType::Int, "1"},
      {"UnlockedLevelsTerrainCountNew", PrefType::Int, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    auto row = findPrefKey(c.name);
    // An assertion and not an expectation, because the lines after it look inside the optional.
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->type, c.type);
    EXPECT_EQ(row->readerDefault, c.readerDefault);
  }
  EXPECT_FALSE(findPrefKey("totalcoins").has_value()) << "keys are case-sensitive";
  EXPECT_FALSE(findPrefKey("Music").has_value()) << "nothing stores Music";
}

TEST(PrefKeys, FreshStoreReadsEveryDefault) {
  engine::PreferenceStore prefs;
  EXPECT_EQ(keys::TotalCoins.read(prefs), 0);
  EXPECT_EQ(keys::SelectedVehicle.read(prefs), 0);
  EXPECT_EQ(keys::SceneToLoad.read(prefs), "GamePlay");
  EXPECT_EQ(keys::Sound.read(prefs), 1);
  EXPECT_FLOAT_EQ(keys::AudioState.read(prefs), 1.0f);
  // The arrow is used without a check, which holds because the sets for 0, 1 and 2 exist.
  for (int env = 0; env < 3; ++env) EXPECT_EQ(environmentKeys(env)->unlockedLevels.read(prefs), 0);
}

// The key may hold a real or an integer, and the type decides the meaning. A real is the volume
// itself, so 0.25 reads as 0.25. An integer is a switch: 1 is full volume, while 0 and 2 are both
// silence. Other types fall back to full volume.
TEST(PrefKeys, AudioStateReadsAsTheVolumeWhicheverTypeWroteIt) {
  engine::PreferenceStore prefs;
  keys::AudioState.write(prefs, 0.25f);
  // Compares the stored value with its type, which the numeric read below could not tell apart.
  EXPECT_EQ(prefs.value(keys::AudioState.name), engine::PrefValue(0.25f)) << "volumes are stored as reals";
  EXPECT_FLOAT_EQ(keys::AudioState.read(prefs), 0.25f);
  prefs.setInt(keys::AudioState.name, 0);  // the mute button's off
  EXPECT_FLOAT_EQ(keys::AudioState.read(prefs), 0.0f);
  // Here 2 means off. Passing the integer through as a volume, or clamping it to 1, would turn the
  // sound on.
  prefs.setInt(keys::AudioState.name, 2);  // the toggle's off
  EXPECT_FLOAT_EQ(keys::AudioState.read(prefs), 0.0f);
  prefs.setInt(keys::AudioState.name, 1);
  EXPECT_FLOAT_EQ(keys::AudioState.read(prefs), 1.0f);
  prefs.setString(keys::AudioState.name, "loud");  // written from outside the game
  EXPECT_FLOAT_EQ(keys::AudioState.read(prefs), 1.0f);
}

TEST(EnvironmentKeys, EachEnvironmentHasItsOwnKeys) {
  struct Case {
    int32_t environment;
    const char* selected;
    const char* unlocked;
    const char* count;
  };
  // The names follow no common pattern: environment 2 ends in New2 for the selected level but has
  // Terrain inside the other two. They have to be listed, as adding a suffix to the names of
  // environment 0 would not produce them.
  const Case cases[] = {
      {0, "SelectedLevel", "UnlockedLevelsCount", "TotalLevels"},
      {1, "SelectedLevelNew", "UnlockedLevelsCountNew", "TotalLevelsNew"},
      {2, "SelectedLevelNew2", "UnlockedLevelsTerrainCountNew", "TotalTerrainLevelsNew"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment);
    auto set = environmentKeys(c.environment);
    ASSERT_TRUE(set.has_value());
    EXPECT_EQ(set->selectedLevel.name, c.selected);
    EXPECT_EQ(set->unlockedLevels.name, c.unlocked);
    EXPECT_EQ(set->levelCount.name, c.count);
  }
}

TEST(EnvironmentKeys, OutsideZeroToTwoHasNoKeys) {
  for (int32_t env : {-1, 3, 100}) {
    SCOPED_TRACE(env);
    EXPECT_FALSE(environmentKeys(env).has_value());
  }
  engine::PreferenceStore prefs;
  EXPECT_EQ(currentEnvironmentKeys(prefs)->selectedLevel.name, "SelectedLevel") << "absent reads as 0";
  // A stored number out of range is not treated like an absent one: it gives no keys and does not
  // fall back to environment 0, so callers must be ready for an empty result.
  prefs.setInt("EnvironmentType", 3);
  EXPECT_FALSE(currentEnvironmentKeys(prefs).has_value());
}

// The parts are simply put side by side, with a minus sign where a number is negative. This makes
// clashes possible: 1, empty, 23 and 12, empty, 3 both join to 123. Adding a separator would
// prevent that but would also change the keys under which unlocks are already stored.
TEST(RunTimeKeys, JoinDecimalTextWithoutSeparators) {
  EXPECT_EQ(vehicleUnlockKey(1, "V", 3), "1V3");
  EXPECT_EQ(vehicleUnlockKey(-2, "Jeep", 10), "-2Jeep10");
  // Two vehicles whose parts join to the same text share one key.
  EXPECT_EQ(vehicleUnlockKey(1, "", 23), vehicleUnlockKey(12, "", 3));
  EXPECT_EQ(lockKey("Wheel", 2), "Wheel2");
  EXPECT_EQ(lockKey("", -7), "-7");
}

// Sound and TotalCoins are also names in the key table, so a constant that drifted from its text
// would look up a different key.
TEST(GameConstants, HoldTheKeyNames) {
  EXPECT_EQ(GameConstants::Sound, "Sound");
  EXPECT_EQ(GameConstants::SelectedSeason, "SelectedSeason");
  EXPECT_EQ(GameConstants::TotalCoins, "TotalCoins");
  EXPECT_EQ(GameConstants::isFreeMode, "isFreeMode");
  EXPECT_EQ(GameConstants::SelectedEnvironment, "SelectedEnvironment");
}

}  // namespace
}  // namespace offroad
