/*
 * Guards scene references that may be empty and ties the game clock to dialogs, slowing it on
 * opening and restoring it on closing. An empty reference ends in an error log naming the owner's
 * type and the field.
 */
#include "flow/menu_helpers.h"

#include <fmt/format.h>

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace offroad {

void logMissing(engine::Component& owner, std::string_view field) noexcept {
  owner.engine().log().error(fmt::format("{}: {} is missing", owner.typeName(), field));
}

bool setActiveChecked(engine::Component& owner, const engine::Ref<engine::SceneObject>& object, bool active,
                      std::string_view field) noexcept {
  engine::SceneObject* o = object.get();
  if (!o) {
    logMissing(owner, field);
    return false;
  }
  o->setActive(active);
  return true;
}

void openDialog(engine::Component& owner, const engine::Template& dialogTemplate,
                engine::Ref<engine::SceneObject>& dialog, std::string_view field) noexcept {
  // Checked before the clock is touched; a missing template would otherwise leave the game slowed
  // with no dialog to close.
  if (!dialogTemplate) {
    logMissing(owner, field);
    return;
  }
  dialog = owner.world().instantiate(dialogTemplate);
  owner.engine().time().setTimeScale(DialogTimeScale);
}

// Sets the scale to 1 outright; a different scale in force before the dialog opened is not brought
// back.
void closeDialog(engine::Component& owner) noexcept {
  owner.engine().time().setTimeScale(RunningTimeScale);
  owner.world().destroy(owner.object());
}

}  // namespace offroad
