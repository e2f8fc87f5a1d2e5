#include "flow/main_menu_back_handler.h"

#include "flow/loadingmanager.h"
#include "flow/menu_helpers.h"
#include "platform/scene/engine.h"

namespace offroad {

void MainMenuBackHandler::onUpdate() noexcept {
  // Behind the loading bar the menu is on its way out: a dialog there could be neither
  // seen nor answered, and its slowed clock would hold the bar for good.
  const loadingmanager* loader = loadingmanager::Instance.get();
  const engine::SceneObject* overlay = loader ? loader->loadingScreen.get() : nullptr;
  if (overlay && overlay->activeInHierarchy()) return;
  if (engine().input().backKeyDown()) showBackDialog();
}

void MainMenuBackHandler::showBackDialog() noexcept {
  openDialog(*this, exitDialogTemplate, exitDialog, "exitDialogTemplate");
}

}  // namespace offroad
