#include "flow/main_menu_back_handler.h"

#include "flow/menu_helpers.h"
#include "platform/scene/engine.h"

namespace offroad {

void MainMenuBackHandler::onUpdate() noexcept {
  if (engine().input().backKeyDown()) showBackDialog();
}

void MainMenuBackHandler::showBackDialog() noexcept {
  openDialog(*this, exitDialogTemplate, exitDialog, "exitDialogTemplate");
}

}  // namespace offroad
