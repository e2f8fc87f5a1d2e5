/*
 * Measures real time as the clock's present reading minus a stored start.
 */
#include "gameplay/countdown/advirtisment_timer.h"

#include "platform/time/time.h"

namespace offroad {

float AdvirtismentTimer::now() const { return m_clock ? static_cast<float>(m_clock->realTime()) : 0.0f; }

void AdvirtismentTimer::Start() {
  isRunning = true;
  startTime = now();
}

void AdvirtismentTimer::Stop() { isRunning = false; }

void AdvirtismentTimer::Reset() { startTime = now(); }

bool AdvirtismentTimer::IsRunning() const { return isRunning; }

// Does not look at isRunning: started at 100 with a duration of 60, it is finished from 160 on,
// even if stopped at 110.
bool AdvirtismentTimer::IsFinished() const { return now() - startTime >= duration; }

float AdvirtismentTimer::GetElapsedTime() const { return now() - startTime; }

}  // namespace offroad
