#pragma once
// How the mission components reach the level controller: a reference they hold (or
// the running scene's instance), tested before use. A missing controller is logged at
// error level under the caller's type name and the step is skipped.

#include <string_view>

#include "platform/core/handle.h"

namespace engine {
class Component;
class SceneObject;
}  // namespace engine

namespace offroad {

class GameController;

GameController* controllerFor(engine::Component& who, const engine::Ref<GameController>& held);

// The scene's controller, for the components that find it once.
engine::Ref<GameController> findController(engine::Component& who);

// Shows or hides `object`; an empty reference is logged as `field` of `who`.
void setShownChecked(engine::Component& who, const engine::Ref<engine::SceneObject>& object, bool shown,
                     std::string_view field);

}  // namespace offroad
