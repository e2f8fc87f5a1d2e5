/*
 * Steps the engine's clock by whole frames to check a stopwatch that keeps reading from its start
 * mark, whether or not it is running, and reports itself finished once its duration has passed.
 */
#include "gameplay/countdown/advirtisment_timer.h"

#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace offroad {
namespace {

class AdvirtismentTimerTest : public testing::GameTest {};

TEST_F(AdvirtismentTimerTest, CountsRealTimeWhateverTheTimeScale) {
  AdvirtismentTimer t(60, engine().time());
  EXPECT_FALSE(t.IsRunning());
  // A second passes before the start, so a reading taken from the clock's zero would be 60 instead
  // of 59.
  runFrames(60);  // 1 s
  t.Start();
  EXPECT_TRUE(t.IsRunning());
  // At this scale 59 real seconds are only 0.059 s of game time.
  engine().time().setTimeScale(0.001f);
  runFrames(framesFor(59));
  EXPECT_NEAR(t.GetElapsedTime(), 59, 1e-3);
  EXPECT_FALSE(t.IsFinished());
  runFrames(framesFor(1));
  EXPECT_TRUE(t.IsFinished());
}

TEST_F(AdvirtismentTimerTest, ResetMovesTheStartWithoutStartingAndStopKeepsIt) {
  AdvirtismentTimer t(10, engine().time());
  runFrames(framesFor(20));
  t.Reset();
  EXPECT_FALSE(t.IsRunning());
  EXPECT_NEAR(t.GetElapsedTime(), 0, 1e-4);
  t.Start();
  runFrames(framesFor(4));
  t.Stop();
  EXPECT_FALSE(t.IsRunning());
  runFrames(framesFor(2));
  EXPECT_NEAR(t.GetElapsedTime(), 6, 1e-3);  // stopping does not freeze the reading
  t.Reset();
  EXPECT_FALSE(t.IsRunning());
  EXPECT_NEAR(t.GetElapsedTime(), 0, 1e-4);
}

TEST(AdvirtismentTimer, WithoutAClockReadsZero) {
  AdvirtismentTimer t;
  t.Start();
  EXPECT_EQ(t.GetElapsedTime(), 0);
  EXPECT_TRUE(t.IsFinished());  // a zero duration is over at once
}

}  // namespace
}  // namespace offroad
