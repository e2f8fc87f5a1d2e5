#pragma once
// Frame time: real and scaled (game) clocks, the time scale, the frame count and the
// fixed physics step. Every reading during a frame returns the value fixed at the
// start of that frame.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/time/clock.h"

namespace engine {

class Log;

class Time {
 public:
  static constexpr double FixedStepSec = 0.02;  // physics step, in game time
  static constexpr double DueEpsilonSec = 1e-6;  // waits come due this much early
  // More steps than this in one frame are dropped with their time: a long stall or a
  // huge time scale must not turn one frame into thousands of physics steps.
  static constexpr int MaxFixedStepsPerFrame = 8;

  explicit Time(std::unique_ptr<Clock> clock);
  // Where warnings about refused time scales and dropped steps go (null: nowhere).
  void setLog(Log* log) noexcept { m_log = log; }

  // Advances the clocks for a new frame (the first call starts frame 1).
  void beginFrame();

  double realTime() const noexcept { return m_real; }  // seconds since launch
  double gameTime() const noexcept { return m_game; }  // scaled seconds since launch
  float deltaTime() const noexcept { return static_cast<float>(m_gameDelta); }
  float unscaledDeltaTime() const noexcept { return static_cast<float>(m_realDelta); }
  double deltaTimeExact() const noexcept { return m_gameDelta; }
  double unscaledDeltaTimeExact() const noexcept { return m_realDelta; }
  uint64_t frameCount() const noexcept { return m_frame; }

  // The scale last set. A change takes effect from the next frame.
  float timeScale() const noexcept { return m_requestedScale; }
  // The scale in force in this frame.
  float activeTimeScale() const noexcept { return m_activeScale; }
  // Negative values are taken as 0 and a value that is not finite keeps the scale in
  // force, each with a warning; returns false when the value was not taken as given.
  bool setTimeScale(float scale) noexcept;

  // Physics steps due in this frame (fixed at beginFrame).
  int fixedStepsDue() const noexcept { return m_stepsDue; }

  // Real time readable from any thread (for log lines).
  double realTimeAnyThread() const noexcept { return m_realAtomic.load(std::memory_order_relaxed); }

  Clock& clock() noexcept { return *m_clock; }

 private:
  std::unique_ptr<Clock> m_clock;
  double m_real = 0;
  double m_game = 0;
  double m_realDelta = 0;
  double m_gameDelta = 0;
  double m_accumulator = 0;
  uint64_t m_frame = 0;
  float m_requestedScale = 1;
  float m_activeScale = 1;
  int m_stepsDue = 0;
  bool m_droppedStepsLogged = false;
  Log* m_log = nullptr;
  std::atomic<double> m_realAtomic{0};
};

}  // namespace engine
