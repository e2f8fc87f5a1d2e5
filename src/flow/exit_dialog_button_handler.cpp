/*
 * No closes the dialog through the shared menu helper; Yes restores the running time scale, logs
 * and asks the app to quit.
 */
#include "flow/exit_dialog_button_handler.h"

#include "flow/menu_helpers.h"
#include "platform/scene/engine.h"

namespace offroad {

void ExitDialogButtonHandler::ExitNoPressed() noexcept { closeDialog(*this); }

void ExitDialogButtonHandler::ExitYesPressed() noexcept {
  engine().time().setTimeScale(RunningTimeScale);
  engine().log().info("Quitting Application");
  engine().app().quit();
}

}  // namespace offroad
