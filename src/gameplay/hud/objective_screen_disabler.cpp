/*
 * Deactivates the referenced dialog object on a click; without one it logs an error and changes
 * nothing.
 */
#include "gameplay/hud/objective_screen_disabler.h"

#include "platform/scene/engine.h"

namespace offroad {

void ObjectiveScreenDisabler::OnStartButtonClicked() {
  if (!ObjectiveScreen) {
    engine().log().error("ObjectiveScreenDisabler: ObjectiveScreen is missing");
    return;
  }
  ObjectiveScreen.get()->setActive(false);
}

}  // namespace offroad
