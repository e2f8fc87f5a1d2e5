/*
 * Counts the level's time down in steps of Interval and fails the level through the controller
 * when none is left. Each tick lowers CurrentTime, notes when it changed, rebuilds the text and
 * tests for the end last. Building the text also switches the hurry notice, so it is more than
 * formatting. Pausing cancels the repeating tick but keeps CurrentTime, and resuming schedules a
 * new one.
 */
#include "gameplay/countdown/timer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "gameplay/controller/game_controller.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/widgets.h"

namespace offroad {

namespace {

// At least two digits, the minus sign ahead of them.
std::string twoDigits(int64_t v) { return v < 0 ? fmt::format("-{:02}", -v) : fmt::format("{:02}", v); }

}  // namespace

std::string Timer::formatTime(float seconds, bool withHours) {
  // To the nearest millisecond, then whole units left after the larger ones are taken
  // off; truncation toward zero makes every part negative for a negative time.
  auto ms = static_cast<int64_t>(std::llround(static_cast<double>(seconds) * 1000.0));
  // For example, 3725.4 s is 3725400 ms, which gives 1, 2 and 5, shown as 01:02:05, or 02:05
  // without hours. Hours wrap to 0 at 24.
  int64_t hours = (ms / 3600000) % 24;
  int64_t minutes = (ms / 60000) % 60;
  int64_t secs = (ms / 1000) % 60;
  if (withHours) return twoDigits(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(secs);
  return twoDigits(minutes) + ":" + twoDigits(secs);
}

void Timer::onCreated() noexcept { Instance = this; }

void Timer::onFirstFrame() noexcept {
  if (auto* hurry = HurryText.get()) hurry->setActive(false);
  // Set while the notice is hidden, to hold it back until InitHuury or a reading above the band
  // clears the flag.
  isHurry = true;
  invoke(ENGINE_OP(Timer::InitHuury), HurryShownSec);
}

void Timer::onUpdate() noexcept { CurrentTimeSeconds = CurrentTime; }

void Timer::scheduleTicks() { invokeRepeating(ENGINE_OP(Timer::TimerTickMS), Interval, Interval); }

void Timer::showTime() {
  if (auto* text = TimerText.get()) {
    text->text = formatedTime;
  } else {
    engine().log().error("Timer Text Missing!!!");
  }
}

void Timer::StartTimer(float startTime) {
  // Without this a restart would leave two repeating ticks, and the clock would run at double
  // speed.
  if (isRunning) cancelInvoke(ENGINE_OP(Timer::TimerTickMS));
  scheduleTicks();
  CurrentTime = startTime;
  isRunning = true;
  m_changedAt = engine().time().gameTime();
  // Only the first start counts, so runSec() keeps measuring from there after a restart.
  if (m_firstStartAt < 0) m_firstStartAt = m_changedAt;
  formatedTime = GetTImeValueFormated();
  showTime();
}

void Timer::TimerTickMS() {
  CurrentTime -= Interval;
  m_changedAt = engine().time().gameTime();
  formatedTime = GetTImeValueFormated();
  showTime();
  TimeOver();
}

std::string Timer::GetTImeValueFormated() {
  float t = CurrentTime;
  // The flag stops later ticks inside the band from showing the notice again and queuing another
  // HideHurry while one is pending.
  if (t > HurryBandLowSec && t <= HurryBandHighSec && !isHurry) {
    isHurry = true;
    if (auto* hurry = HurryText.get()) hurry->setActive(true);
    invoke(ENGINE_OP(Timer::HideHurry), HurryShownSec);
  } else if (t > HurryBandHighSec && isHurry) {
    if (auto* hurry = HurryText.get()) hurry->setActive(false);
    isHurry = false;
  }
  return formatTime(t, isCheckPointFormat);
}

void Timer::TimeOver() {
  // Tests for zero or less because a step of Interval can jump past zero.
  if (CurrentTime > 0) return;
  engine().log().info("Time's Up . . . . .. . . . .  .");
  cancelInvoke(ENGINE_OP(Timer::TimerTickMS));
  if (auto* controller = GameController::Instance.get()) {
    controller->failLevel(FailureCause::Time);
  } else {
    engine().log().error("Timer: no GameController to fail the level");
  }
}

// Estimates the time between ticks. With CurrentTime 30, an Interval of 1 and 0.4 s since the last
// change it gives 29.6, and never less than 29, the next tick's value. The upper bound is raised
// to the floor because std::clamp needs ordered bounds even when CurrentTime is below zero.
float Timer::remainingSec() const {
  if (!isRunning) return std::max(CurrentTime, 0.0f);
  const auto since = static_cast<float>(engine().time().gameTime() - m_changedAt);
  const float floor = std::max(CurrentTime - Interval, 0.0f);
  return std::clamp(CurrentTime - since, floor, std::max(CurrentTime, floor));
}

void Timer::takeTime(float seconds) {
  // Written as a negated comparison so that NaN is refused along with zero and negative amounts.
  if (!isRunning || !(seconds > 0)) return;
  CurrentTime = std::max(CurrentTime - seconds, 0.0f);
  formatedTime = GetTImeValueFormated();
  showTime();
  TimeOver();
}

float Timer::runSec() const {
  return m_firstStartAt < 0 ? 0.0f : static_cast<float>(engine().time().gameTime() - m_firstStartAt);
}

void Timer::InitHuury() { isHurry = false; }

void Timer::HideHurry() {
  if (auto* hurry = HurryText.get()) hurry->setActive(false);
  isHurry = false;
}

void Timer::ResetTimer() { CurrentTime = MaxTime; }

void Timer::StopTimer() {
  if (!isRunning) return;
  isRunning = false;
  cancelInvoke(ENGINE_OP(Timer::TimerTickMS));
}

void Timer::PauseTimer() { StopTimer(); }

void Timer::ResumeTimer() {
  // Keeps a second resume from adding another repeating tick.
  if (isRunning) return;
  scheduleTicks();
  isRunning = true;
}

}  // namespace offroad
