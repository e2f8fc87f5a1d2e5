/*
 * Turns on the first child of each colour button, logging a missing one by its index and carrying
 * on, and opens the menu on a colour choice only while isColourLocked is set.
 */
#include "garage/lock_controller.h"

#include "flow/menu_helpers.h"
#include "platform/core/value_text.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace offroad {

void LockController::colourCheck() noexcept {
  for (size_t i = 0; i < colours.size(); ++i) {
    engine::SceneObject* colour = colours[i].get();
    engine::SceneObject* badge = colour ? colour->child(0) : nullptr;
    if (badge)
      badge->setActive(true);
    else
      logMissing(*this, "colours[" + engine::toText(i) + "] child 0");
  }
}

void LockController::selectColour() noexcept {
  if (!isColourLocked) return;
  if (setActiveChecked(*this, Menu, true, "Menu")) engine().log().info("menu is open.");
}

}  // namespace offroad
