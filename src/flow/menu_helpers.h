#pragma once
// Small helpers shared by the menu components: switching scene objects through
// references the scene may have left empty, and opening dialogs that slow the game
// clock while they are open.

#include <string_view>

#include "platform/core/handle.h"

namespace engine {
class Component;
class SceneObject;
struct Template;
}  // namespace engine

namespace offroad {

// Game time scale while a menu dialog is open: not 0, so delayed calls and
// sequences crawl on instead of freezing.
inline constexpr float DialogTimeScale = 0.001f;
inline constexpr float RunningTimeScale = 1.0f;

// Logs at error level that the owner's field is missing.
void logMissing(engine::Component& owner, std::string_view field) noexcept;

// Sets the object's own active flag. An empty reference is logged (see logMissing)
// and nothing else happens. Returns whether the object was there.
bool setActiveChecked(engine::Component& owner, const engine::Ref<engine::SceneObject>& object, bool active,
                      std::string_view field) noexcept;

// Makes a new dialog from `dialogTemplate`, stores it in `dialog` and sets the
// dialog time scale. An empty template is logged and changes nothing.
void openDialog(engine::Component& owner, const engine::Template& dialogTemplate,
                engine::Ref<engine::SceneObject>& dialog, std::string_view field) noexcept;

// Restores the running time scale and removes the owner's object (the dialog).
void closeDialog(engine::Component& owner) noexcept;

}  // namespace offroad
