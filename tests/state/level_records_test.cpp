/*
 * Checks how a finished run becomes stars and a stored record, and how optional settings are kept
 * in range. Time left is compared with three thresholds for the stars; recordCompletion then
 * merges the run into the preference store, from which readLevelRecord gets it back by environment
 * and level. Tests use a new store, so records do not leak between them. Many cases feed damaged
 * values, such as NaN, wrong types or numbers out of range, which must read as no record, a
 * default or a clamped value.
 */
#include "state/level_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "platform/prefs/preference_store.h"
#include "state/extra_keys.h"
#include "state/pref_keys.h"

namespace offroad {
namespace {

TEST(LevelRecords, StarsCountTheThresholdsReached) {
  const StarTimes t{0, 20, 40};
  struct Case {
    float timeLeft;
    int stars;
  };
  // A threshold counts as soon as it is reached: 20 gives two stars and 19.9 one. Below zero even
  // the first threshold of 0 is missed, and NaN compares false with them all, so both give none.
  const Case cases[] = {{0, 1}, {19.9f, 1}, {20, 2}, {39.99f, 2}, {40, 3}, {500, 3}, {-1, 0},
                        {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeLeft);
    EXPECT_EQ(starsFor(c.timeLeft, t), c.stars);
  }
  EXPECT_EQ(starsFor(5, {10, 20, 30}), 0) << "a first threshold above zero can leave a completion starless";
}

TEST(LevelRecords, DefaultThresholdsComeFromTheLimit) {
  // The second and third thresholds are 15 and 30 percent of the limit: 120 gives 18 and 36. The
  // first is 0, so finishing in time earns a star.
  const StarTimes t = defaultStarTimes(120);
  EXPECT_EQ(t[0], 0);
  EXPECT_EQ(t[1], 18);
  EXPECT_EQ(t[2], 36);
  const StarTimes none = defaultStarTimes(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(none[2], 0) << "a broken limit still gives usable thresholds";
}

TEST(LevelRecords, BestRunIsTheMostTimeLeftAndStarsOnlyRise) {
  engine::PreferenceStore prefs;
  const StarTimes t{0, 20, 40};
  EXPECT_FALSE(readLevelRecord(prefs, 0, 3).exists);

  // The numbers are environment 0, level 3, 25 seconds left and a run of 65 seconds. With 25 left
  // the thresholds 0 and 20 are reached, hence two stars.
  CompletionRecord first = recordCompletion(prefs, 0, 3, 25, 65, t);
  EXPECT_TRUE(first.newBest) << "the first completion is a best";
  EXPECT_EQ(first.stars, 2);
  LevelRecord r = readLevelRecord(prefs, 0, 3);
  EXPECT_TRUE(r.exists);
  EXPECT_FLOAT_EQ(r.bestTimeLeftSec, 25);
  EXPECT_FLOAT_EQ(r.runTimeSec, 65);
  EXPECT_EQ(r.stars, 2);

  CompletionRecord slower = recordCompletion(prefs, 0, 3, 5, 85, t);
  EXPECT_FALSE(slower.newBest);
  // The result carries the stars of this run, one for 5 seconds left, while the stored record
  // below keeps its two. The previous record comes back with it, so a caller can compare the two.
  EXPECT_EQ(slower.stars, 1);
  EXPECT_FLOAT_EQ(slower.previous.bestTimeLeftSec, 25);
  r = readLevelRecord(prefs, 0, 3);
  EXPECT_FLOAT_EQ(r.bestTimeLeftSec, 25) << "a worse run keeps the record";
  EXPECT_FLOAT_EQ(r.runTimeSec, 65);
  EXPECT_EQ(r.stars, 2) << "stars never drop";

  CompletionRecord faster = recordCompletion(prefs, 0, 3, 44, 46, t);
  EXPECT_TRUE(faster.newBest);
  r = readLevelRecord(prefs, 0, 3);
  EXPECT_FLOAT_EQ(r.bestTimeLeftSec, 44);
  // The run time belongs to the best run and is replaced together with the best time left, so the
  // pair describes the same run.
  EXPECT_FLOAT_EQ(r.runTimeSec, 46);
  EXPECT_EQ(r.stars, 3);

  EXPECT_FALSE(readLevelRecord(prefs, 1, 3).exists) << "each environment keeps its own records";
  EXPECT_FALSE(readLevelRecord(prefs, 0, 2).exists);
}

TEST(LevelRecords, CoreKeysAreNotTouched) {
  engine::PreferenceStore prefs;
  recordCompletion(prefs, 2, 0, 10, 50, {0, 20, 40});
  // Goes through the whole core table, so a record key that clashed with a core key would be
  // caught by name.
  for (const auto& row : prefKeyTable()) EXPECT_FALSE(prefs.hasKey(row.name)) << row.name;
}

TEST(LevelRecords, UnknownEnvironmentWritesNothing) {
  engine::PreferenceStore prefs;
  // There is no environment 7. The 30 seconds left still reach 0 and 20 for two stars, but nothing
  // may be stored under a made-up key.
  CompletionRecord r = recordCompletion(prefs, 7, 0, 30, 50, {0, 20, 40});
  EXPECT_EQ(r.stars, 2) << "the run still earns its stars on screen";
  EXPECT_FALSE(prefs.hasKey(bestTimeLeftKey(7, 0)));
  EXPECT_FALSE(readLevelRecord(prefs, 7, 0).exists);
}

TEST(LevelRecords, DamagedValuesReadAsNoRecordOrClamped) {
  engine::PreferenceStore prefs;
  prefs.setString(bestTimeLeftKey(0, 1), "fast");
  EXPECT_FALSE(readLevelRecord(prefs, 0, 1).exists) << "another type is no record";
  // An infinite best time could never be beaten, so it has to read as no record.
  prefs.setFloat(bestTimeLeftKey(0, 1), std::numeric_limits<float>::infinity());
  EXPECT_FALSE(readLevelRecord(prefs, 0, 1).exists);
  prefs.setFloat(bestTimeLeftKey(0, 1), 12);
  // The best time of 12 is sound, so the record exists, and its other fields are corrected one by
  // one: 9 stars become 3 and a run time of -4 becomes 0.
  prefs.setInt(starsKey(0, 1), 9);
  prefs.setFloat(bestRunTimeKey(0, 1), -4);
  LevelRecord r = readLevelRecord(prefs, 0, 1);
  ASSERT_TRUE(r.exists);
  EXPECT_EQ(r.stars, 3);
  EXPECT_EQ(r.runTimeSec, 0);
  // A better run repairs the record.
  recordCompletion(prefs, 0, 1, 13, 40, {0, 20, 40});
  // With 13 seconds left the run beats the stored 12, so its 40 seconds replace the bad -4.
  EXPECT_FLOAT_EQ(readLevelRecord(prefs, 0, 1).runTimeSec, 40);
}

TEST(LevelRecords, RunTimeReadsAsAStopwatch) {
  struct Case {
    float seconds;
    const char* text;
  };
  // Tenths are cut off and not rounded: 72.37 shows .3, and 59.99 stays at 59.9 where rounding
  // would give 60.0. Minutes run on past 59, so 3665 seconds read as 61 minutes and 5 seconds.
  // Negative and NaN times show zero.
  const Case cases[] = {{72.37f, "01:12.3"}, {0, "00:00.0"},   {59.99f, "00:59.9"}, {3665, "61:05.0"},
                        {-3, "00:00.0"},    {0.1f, "00:00.1"}, {std::numeric_limits<float>::quiet_NaN(), "00:00.0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(formatRunTime(c.seconds), c.text);
  }
}

TEST(ExtraKeys, NoNameIsACoreKey) {
  std::set<std::string> names;
  for (const ExtraKeyInfo& k : extraKeyTable()) {
    SCOPED_TRACE(std::string(k.name));
    // insert reports false in second when the name is already in the set, which is how a repeated
    // key shows up.
    EXPECT_TRUE(names.insert(std::string(k.name)).second) << "declared twice";
    EXPECT_FALSE(findPrefKey(k.name).has_value()) << "shares a name with a core key";
  }
  EXPECT_EQ(bestTimeLeftKey(0, 0), "BestTimeLeft_E0_L0");
  EXPECT_EQ(starsKey(2, 9), "Stars_E2_L9");
}

TEST(ExtraKeys, OptionsReadWithinTheirRange) {
  using namespace option_keys;
  engine::PreferenceStore prefs;
  EXPECT_FLOAT_EQ(SteeringSensitivity.read(prefs), 1.0f);
  prefs.setFloat(SteeringSensitivity.name, 9);
  EXPECT_FLOAT_EQ(SteeringSensitivity.read(prefs), SteeringSensitivity.hi);
  // NaN cannot be clamped, as it compares false with both ends of the range, so it reads as the
  // default.
  prefs.setFloat(SteeringSensitivity.name, std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(SteeringSensitivity.read(prefs), 1.0f);
  prefs.setInt(ControlsOpacity.name, 1);
  EXPECT_FLOAT_EQ(ControlsOpacity.read(prefs), ControlsOpacity.fallback) << "another type reads as the default";
  ControlsSize.write(prefs, 0.1f);
  // Read straight from the store, past the option's own clamping, to show that the limit was
  // applied on writing.
  EXPECT_FLOAT_EQ(prefs.getFloat(ControlsSize.name), ControlsSize.lo) << "written clamped";

  EXPECT_EQ(CameraViewChoice.read(prefs), 0);
  CameraViewChoice.write(prefs, 2);
  EXPECT_EQ(CameraViewChoice.read(prefs), 2);
  // A choice is not clamped as the real-valued options are: 3 is refused and the earlier 2 stays,
  // since the nearest option would not be what was asked for.
  CameraViewChoice.write(prefs, 3);
  EXPECT_EQ(CameraViewChoice.read(prefs), 2) << "an option that does not exist is not written";
  // Stored directly, past the check in write, so reading has to guard itself as well.
  prefs.setInt(CameraViewChoice.name, -1);
  EXPECT_EQ(CameraViewChoice.read(prefs), 0);
  EXPECT_EQ(GhostCar.read(prefs), 1) << "the ghost is on until switched off";
}

}  // namespace
}  // namespace offroad
