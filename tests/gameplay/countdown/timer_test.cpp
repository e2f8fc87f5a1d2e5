/*
 * Checks the level countdown from its text format to the failure it causes at zero. Starting the
 * timer shows the time at once, then a tick takes one second off per second of scaled time until
 * the level fails. The cases cover restarting, pausing, a notice shown only within a range of
 * remaining time, a missing display and bonuses added through the controller.
 */
#include "gameplay/countdown/timer.h"

#include <gtest/gtest.h>

#include "gameplay/controller/game_controller.h"
#include "support/level_scene.h"

namespace offroad {
namespace {

using testing::LevelSceneTest;

// The time is rounded to milliseconds and then cut to whole seconds, so 59.9996 becomes 60.000 and
// reads 01:00 while 59.4 stays 00:59. 3725 is 1 h, 2 min and 5 s; 90005 is 25 h and 5 s, which
// shows as hour 01.
TEST(TimerFormat, MinutesSecondsAndHours) {
  struct Case {
    float seconds;
    bool hours;
    const char* text;
  };
  const Case cases[] = {
      {90, false, "01:30"},
      {89, false, "01:29"},
      {0, false, "00:00"},
      {3725, false, "02:05"},  // hours are dropped
      {3725, true, "01:02:05"},
      {59.9996f, false, "01:00"},  // to the nearest millisecond first
      {59.4f, false, "00:59"},
      {90005, true, "01:00:05"},  // past a day the hours wrap at 24
      // Negative: every part negative, the sign ahead of at least two digits.
      {-5, false, "00:-05"},
      {-65, false, "-01:-05"},
      {-3725, true, "-01:-02:-05"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(Timer::formatTime(c.seconds, c.hours), c.text);
  }
}

class TimerTest : public LevelSceneTest {};

TEST_F(TimerTest, CountsDownEachSecondAndFailsOnTheTickShowingZero) {
  build();
  runFrames(1);
  timer->StartTimer(90);
  EXPECT_EQ(timerText->text, "01:30");
  EXPECT_TRUE(timer->isRunning);
  runSeconds(1);
  EXPECT_EQ(timerText->text, "01:29");
  runSeconds(88);
  EXPECT_EQ(timerText->text, "00:01");
  EXPECT_EQ(controller->outcome(), GameController::Outcome::None);
  runSeconds(1);
  EXPECT_EQ(timerText->text, "00:00");
  EXPECT_EQ(controller->outcome(), GameController::Outcome::Failed);
  EXPECT_TRUE(logs().contains("Time's Up . . . . .. . . . .  ."));
  EXPECT_TRUE(failedScreen->activeSelf());
  // The ticks end at zero; the running flag stays set.
  EXPECT_FALSE(timer->isInvoking("TimerTickMS"));
  EXPECT_TRUE(timer->isRunning);
}

// Were the first run of ticks left going, ten seconds would take off twenty and leave 40.
TEST_F(TimerTest, RestartDoesNotDoubleTheTickRate) {
  build();
  runFrames(1);
  timer->StartTimer(60);
  runSeconds(0.5);
  timer->StartTimer(60);
  runSeconds(10);
  EXPECT_FLOAT_EQ(timer->CurrentTime, 50);
  EXPECT_EQ(timerText->text, "00:50");
}

// 30 - 2 = 28 is held through the five paused seconds, then 28 - 3 = 25. A second set of ticks
// from the repeated resume would give 22.
TEST_F(TimerTest, StopAndResumeTheTicks) {
  build();
  runFrames(1);
  timer->StartTimer(30);
  runSeconds(2);
  timer->PauseTimer();
  EXPECT_FALSE(timer->isRunning);
  runSeconds(5);
  EXPECT_FLOAT_EQ(timer->CurrentTime, 28);
  timer->ResumeTimer();
  timer->ResumeTimer();  // a second resume while running schedules nothing more
  runSeconds(3);
  EXPECT_FLOAT_EQ(timer->CurrentTime, 25);
  timer->MaxTime = 200;
  timer->ResetTimer();
  EXPECT_FLOAT_EQ(timer->CurrentTime, 200);
}

TEST_F(TimerTest, HurryNoticeShowsOnlyInItsBand) {
  build();
  engine::SceneObject& hurry = makeObject("Hurry");
  timer->HurryText = &hurry;
  runFrames(1);
  EXPECT_FALSE(hurry.activeSelf());  // hidden at the first frame
  runSeconds(5.1);                   // the first 5 s hold the notice back

  struct Case {
    float remaining;
    bool shown;
  };
  // The upper edge is 700 and belongs to the band, as 700.5 is already outside; the lower edge
  // lies between 640 and 680.
  for (Case c : {Case{640, false}, Case{720, false}, Case{700.5f, false}, Case{680, true}, Case{700, true}}) {
    SCOPED_TRACE(c.remaining);
    // Clears what the previous case may have left showing, so each start decides alone.
    timer->HideHurry();
    timer->StartTimer(c.remaining);
    EXPECT_EQ(hurry.activeSelf(), c.shown);
    timer->StopTimer();
  }
}

TEST_F(TimerTest, HurryNoticeIsHiddenFiveSecondsAfterShowingAndHeldBackAtStart) {
  build();
  engine::SceneObject& hurry = makeObject("Hurry");
  timer->HurryText = &hurry;
  runFrames(1);
  timer->StartTimer(690);  // within the first 5 s: held back
  EXPECT_FALSE(hurry.activeSelf());
  runSeconds(5.1);
  timer->StartTimer(690);
  EXPECT_TRUE(hurry.activeSelf());
  // With the ticks stopped, the hiding below can only come from the notice's own delay.
  timer->StopTimer();
  runSeconds(5);
  EXPECT_FALSE(hurry.activeSelf());
  EXPECT_FALSE(timer->isHurry);
  // Above the band a shown notice is hidden at once.
  timer->StartTimer(690);
  ASSERT_TRUE(hurry.activeSelf());
  timer->StartTimer(800);
  EXPECT_FALSE(hurry.activeSelf());
}

// One message from setting up, one from the start and one from each of two ticks make four; the
// formatted text and the failure at zero do not depend on the display.
TEST_F(TimerTest, MissingDisplayIsLoggedAtStartAndOnEveryTick) {
  build();
  timer->TimerText = nullptr;
  setUp();  // the level's own start is reported too
  EXPECT_EQ(logs().count("Timer Text Missing!!!"), 1u);
  timer->StartTimer(3);
  EXPECT_EQ(logs().count("Timer Text Missing!!!"), 2u);
  runSeconds(2);
  EXPECT_EQ(logs().count("Timer Text Missing!!!"), 4u);
  EXPECT_EQ(timer->formatedTime, "00:01");
  runSeconds(1);
  EXPECT_EQ(controller->outcome(), GameController::Outcome::Failed);
}

// 50 s at 0.01 are half a scaled second, too short for a tick; 101 s are 1.01, enough for one.
TEST_F(TimerTest, TicksSlowWithTheTimeScale) {
  build();
  runFrames(1);
  timer->StartTimer(10);
  engine().time().setTimeScale(0.01f);
  runSeconds(50);
  EXPECT_FLOAT_EQ(timer->CurrentTime, 10);
  runSeconds(51);
  EXPECT_FLOAT_EQ(timer->CurrentTime, 9);
}

// The first bonus raises the limit to 130 and restarts there. Five seconds later the countdown is
// at 125, but the second bonus gives 130 + 10 = 140, not 135.
TEST_F(TimerTest, TimeBonusesRestartFromTheGrownLimit) {
  build({120, 120, 120});
  setUp();  // level 0 starts its countdown from 120 s
  ASSERT_FLOAT_EQ(timer->CurrentTime, 120);
  runSeconds(90);
  EXPECT_FLOAT_EQ(timer->CurrentTime, 30);
  controller->increasetimeoncheck(10);
  EXPECT_FLOAT_EQ(timer->CurrentTime, 130);
  EXPECT_EQ(timerText->text, "02:10");
  runSeconds(5);
  controller->increasetimeoncheck(10);
  EXPECT_FLOAT_EQ(timer->CurrentTime, 140);
  EXPECT_FLOAT_EQ(controller->levelInfo[0].levelTime, 140);
}

}  // namespace
}  // namespace offroad
