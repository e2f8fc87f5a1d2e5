#include "gameplay/failure_reason.h"

#include "gameplay/timer.h"

namespace offroad {

void FailureReason::onEnabled() noexcept {
  engine::Text* line = reason.get();
  if (!line) return;
  // The countdown keeps its zero after the time-out; any other failure leaves time on it.
  const Timer* timer = Timer::Instance.get();
  line->text = timer && timer->isRunning && timer->CurrentTime <= 0 ? OutOfTime : Wrecked;
}

}  // namespace offroad
