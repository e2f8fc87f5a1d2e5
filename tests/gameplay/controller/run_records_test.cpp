/*
 * Plays short runs of a level through the controller and checks what a completed one leaves
 * behind: a result handed to a callback, and best times and stars in the preferences. Each start
 * sets up a scene on the same stored preferences, so a later run is judged against the record an
 * earlier one left. The result counter and the last result live in the fixture and carry across
 * starts as well.
 */
#include "gameplay/controller/run_records.h"

#include <gtest/gtest.h>

#include "state/extra_keys.h"
#include "state/pref_keys.h"
#include "support/level_scene.h"

namespace offroad {
namespace {

class RunRecordsTest : public testing::LevelSceneTest {
 protected:
  // A fresh scene on the same store whose records watch its controller; level 0 runs
  // 90 s with stars at 0, 30 and 60 s left.
  void start(int level = 0, bool replay = false) {
    if (built) rebuild();
    else build();
    built = true;
    prefs().setInt("SelectedLevel", level);
    prefs().setInt("TotalLevels", Levels);
    records = &makeObject("Records").addComponent<RunRecords>();
    records->starTimes = {{0, 30, 60}, {0, 40, 80}};
    records->onResult = [this](const RunRecords::Result& r) {
      ++results;
      shown = r;
    };
    controller->watchingReplay = replay;
    setUp();
  }
  // The fallback of -1 keeps a missing key from passing for a real time, even one of 0.
  float stored(const std::string& key) { return prefs().getFloat(key, -1); }

  bool built = false;
  RunRecords* records = nullptr;
  int results = 0;
  RunRecords::Result shown;
};

TEST_F(RunRecordsTest, ACompletionRecordsTheTimeLeftTheRunAndItsStars) {
  start();
  runSeconds(25.5);
  controller->LevelCompleted();
  runFrames(2);
  ASSERT_EQ(results, 1);
  // 90 - 25.5 = 64.5 s left, which reaches the 60 s threshold and so earns all three stars.
  EXPECT_NEAR(shown.timeLeftSec, 64.5, 0.05);
  EXPECT_NEAR(shown.runTimeSec, 25.5, 0.05);
  EXPECT_EQ(shown.record.stars, 3);
  EXPECT_TRUE(shown.record.newBest);
  EXPECT_EQ(shown.coinsEarned, 250);
  EXPECT_NEAR(stored(bestTimeLeftKey(0, 0)), 64.5, 0.05);
  EXPECT_NEAR(stored(bestRunTimeKey(0, 0)), 25.5, 0.05);
  EXPECT_EQ(prefs().getInt(starsKey(0, 0)), 3);

  // The completion screen and a later time-out record nothing more.
  runSeconds(2);
  controller->LevelCompleted();
  controller->levelFailed();
  runFrames(2);
  EXPECT_EQ(results, 1);
}

TEST_F(RunRecordsTest, AWorseRunKeepsTheRecordAndABetterOneReplacesIt) {
  start();
  runSeconds(20);
  controller->LevelCompleted();
  runFrames(1);
  const float best = stored(bestTimeLeftKey(0, 0));

  start();
  runSeconds(50);
  controller->LevelCompleted();
  runFrames(1);
  EXPECT_FALSE(shown.record.newBest);
  // 90 - 50 = 40 s left passes 30 but not 60, so this run earns two stars while the stored three
  // stay.
  EXPECT_EQ(shown.record.stars, 2);
  EXPECT_FLOAT_EQ(stored(bestTimeLeftKey(0, 0)), best);
  EXPECT_EQ(prefs().getInt(starsKey(0, 0)), 3);

  start();
  runSeconds(10);
  controller->LevelCompleted();
  runFrames(1);
  EXPECT_TRUE(shown.record.newBest);
  EXPECT_GT(stored(bestTimeLeftKey(0, 0)), best);
}

TEST_F(RunRecordsTest, TheLevelsOwnThresholdsCount) {
  start(1);  // 120 s, stars at 0, 40 and 80 s left
  runSeconds(45);
  controller->LevelCompleted();
  runFrames(1);
  EXPECT_EQ(shown.level, 1);
  // 120 - 45 = 75 s left: past 40, short of 80. Level 0's thresholds would have given three.
  EXPECT_EQ(shown.record.stars, 2);
  EXPECT_EQ(prefs().getInt(starsKey(0, 1)), 2);
  EXPECT_FALSE(prefs().hasKey(starsKey(0, 0)));
}

TEST_F(RunRecordsTest, FailuresFreeDrivingAndReplaysLeaveNoRecord) {
  start();
  runSeconds(5);
  controller->levelFailed();
  runFrames(2);

  prefs().setInt("FreeMode", 1);
  start();
  runSeconds(5);
  controller->LevelCompleted();
  runFrames(2);
  // Cleared again so that the replay below is the only reason left for recording nothing.
  prefs().setInt("FreeMode", 0);

  start(0, true);
  runSeconds(5);
  controller->LevelCompleted();
  runFrames(2);

  EXPECT_EQ(results, 0);
  EXPECT_FALSE(prefs().hasKey(bestTimeLeftKey(0, 0)));
  EXPECT_FALSE(prefs().hasKey(starsKey(0, 0)));
}

}  // namespace
}  // namespace offroad
