#include "platform/time/time.h"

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

  m_accumulator += m_gameDelta;
  m_stepsDue = 0;
  while (m_accumulator >= FixedStepSec - 1e-9) {
    m_accumulator -= FixedStepSec;
    if (m_stepsDue < MaxFixedStepsPerFrame) ++m_stepsDue;
  }
  if (m_accumulator < 0) m_accumulator = 0;
}

bool Time::setTimeScale(float scale) noexcept {
  if (!(scale >= 0)) {
    m_requestedScale = 0;
    return false;
  }
  m_requestedScale = scale;
  return true;
}

}  // namespace engine
