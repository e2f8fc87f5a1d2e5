/*
 * Turns one clock reading per frame into real time, scaled game time and a count of fixed physics
 * steps. beginFrame ticks the clock before reading it and latches the requested scale before using
 * it, so setTimeScale only leaves a request for the next frame.
 */
#include "platform/time/time.h"

#include <cmath>

#include "platform/core/value_text.h"
#include "platform/log/log.h"

namespace engine {

Time::Time(std::unique_ptr<Clock> clock) : m_clock(std::move(clock)) {}

void Time::beginFrame() {
  m_clock->tick();
  const double now = m_clock->now();
  m_realDelta = now - m_real;
  if (m_realDelta < 0) m_realDelta = 0;
  m_real = now;
  m_realAtomic.store(now, std::memory_order_relaxed);
  ++m_frame;
  m_activeScale = m_requestedScale;
  m_gameDelta = m_realDelta * static_cast<double>(m_activeScale);
  m_game += m_gameDelta;

  // Counted, not looped: the number of steps due can be huge.
  m_accumulator += m_gameDelta;
  // The small addend saves a step when rounding leaves the sum just under a multiple. With 0.05 s
  // accumulated, 2 steps are due and 0.01 s carries over.
  const double due = std::floor((m_accumulator + 1e-9) / FixedStepSec);
  if (due <= MaxFixedStepsPerFrame) {
    m_stepsDue = static_cast<int>(due);
    m_accumulator -= due * FixedStepSec;
  } else {
    m_stepsDue = MaxFixedStepsPerFrame;
    m_accumulator = 0;
    if (!m_droppedStepsLogged && m_log) {
      m_log->warning("time: " + toText(due) + " physics steps were due in one frame; ran " +
                     toText(MaxFixedStepsPerFrame) + " and dropped the rest (said once)");
    }
    m_droppedStepsLogged = true;
  }
  // That addend can count a step a hair early, which leaves a tiny negative remainder.
  if (m_accumulator < 0) m_accumulator = 0;
}

bool Time::setTimeScale(float scale) noexcept {
  if (!std::isfinite(scale)) {
    if (m_log) m_log->warning("time: time scale " + toText(scale) + " refused; it stays " + toText(m_requestedScale));
    return false;
  }
  if (scale < 0) {
    if (m_log) m_log->warning("time: negative time scale " + toText(scale) + " taken as 0");
    m_requestedScale = 0;
    return false;
  }
  m_requestedScale = scale;
  return true;
}

}  // namespace engine
