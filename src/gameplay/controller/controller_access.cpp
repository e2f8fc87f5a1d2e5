/*
 * Both lookups and the show/hide step leave the caller running when something is missing.
 * controllerFor tests just the reference it is handed and does not fall back to findController, so
 * a component has to fill that reference first.
 */
#include "gameplay/controller/controller_access.h"

#include <fmt/format.h>

#include "gameplay/controller/game_controller.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace offroad {

GameController* controllerFor(engine::Component& who, const engine::Ref<GameController>& held) {
  if (GameController* c = held.get()) return c;
  // Written on each failed call, so a caller that asks every frame repeats it.
  who.engine().log().error(fmt::format("{}: no GameController", who.typeName()));
  return nullptr;
}

engine::Ref<GameController> findController(engine::Component& who) {
  return who.world().findObjectOfType<GameController>();
}

void setShownChecked(engine::Component& who, const engine::Ref<engine::SceneObject>& object, bool shown,
                     std::string_view field) {
  if (engine::SceneObject* o = object.get()) {
    o->setActive(shown);
  } else {
    who.engine().log().error(fmt::format("{}: {} is missing", who.typeName(), field));
  }
}

}  // namespace offroad
