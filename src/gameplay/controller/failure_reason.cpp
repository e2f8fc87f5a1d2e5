/*
 * Writes the failure line when the component is enabled. The cause is read at that moment and not
 * followed afterwards, so it has to be noted before the screen is shown.
 */
#include "gameplay/controller/failure_reason.h"

#include "gameplay/controller/game_controller.h"

namespace offroad {

std::string_view failureText(FailureCause cause) noexcept {
  switch (cause) {
    case FailureCause::Time: return "Time ran out before the finish.";
    case FailureCause::Water: return "The vehicle went into the water.";
    case FailureCause::Rock: return "The vehicle hit the rocks.";
    case FailureCause::Animal: return "The vehicle hit an animal.";
    // Shares the general line below, as does a missing controller.
    case FailureCause::Unknown: break;
  }
  return "The vehicle did not make it.";
}

void FailureReason::onEnabled() noexcept {
  engine::Text* line = reason.get();
  if (!line) return;
  const GameController* controller = GameController::Instance.get();
  line->text = failureText(controller ? controller->failureCause() : FailureCause::Unknown);
}

}  // namespace offroad
