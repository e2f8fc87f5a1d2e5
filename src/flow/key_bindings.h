#pragma once
// The driving controls a player can move to other keys: each action's keyboard key (by
// its place on the keyboard, US names) or controller button, kept in the preference
// store and handed to the engine's axis bindings. The arrow keys, the D-pad, the left
// stick and the triggers always drive as well.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"
#include "platform/ui/widgets.h"
#include "state/pref_keys.h"

namespace engine {
class BackControl;
class Engine;
class Input;
class PreferenceStore;
}  // namespace engine

namespace offroad {

enum class DriveAction {
  SteerLeft,     // "Horizontal" towards -1
  SteerRight,    // "Horizontal" towards +1
  Throttle,      // "Vertical" towards +1
  Brake,         // "Vertical" towards -1 (reverse once stopped)
  Handbrake,     // "Handbrake", keyboard
  PadHandbrake,  // "Handbrake", controller button
};

struct DriveBinding {
  DriveAction action;
  const StringKey* key;  // where the choice is stored; its fallback is the default key
  std::string_view label;
  bool controller;       // a controller button ("Gamepad A"), else a keyboard place ("W")
};

const std::array<DriveBinding, 6>& driveBindings();
const DriveBinding& driveBinding(DriveAction action);

using BoundKeys = std::array<std::string, 6>;  // by DriveAction

// The keys every action drives with: the stored one when it names a key of the right
// kind, else the default. When two actions of one kind (keyboard or controller) would
// share a key, that kind goes back to its defaults, which share none. Each stored value
// that is not used is described in `problems` when given.
BoundKeys boundKeys(const engine::PreferenceStore& prefs, std::vector<std::string>* problems = nullptr);
std::string boundKey(const engine::PreferenceStore& prefs, DriveAction action);
// Whether `key` may be bound to `action`: a keyboard place, or a controller button that
// moves no menu focus and is no back or restart key. The back key, the window's F11 and
// F12, the restart key and the keys that always drive another action are never
// choices; an arrow may be chosen only for the action it drives anyway.
bool bindable(DriveAction action, std::string_view key);
// Binds `key` to `action` and drives with it at once. An action of the same kind that
// had the key takes `action`'s old one, so no key ever does two things. Returns false,
// changing nothing, for a key that is no choice for `action`.
bool bindKey(engine::Engine& engine, DriveAction action, std::string_view key);

// Hands the stored choices to the engine's axis bindings; logs each stored value that
// is not used and drives with the default instead.
void applyKeyBindings(engine::Engine& engine);

// A button of the keys screen: pressed, it waits for the next key (or controller
// button) that may be bound and binds it to its action; pressed again while it waits,
// a back key, or closing it keeps the old one. A key that presses the focused button
// (Return, Space, the controller's A) is taken as the choice when one is awaited. Its
// caption shows the bound key, or "Press a key" while it waits; every button of the
// screen follows a change, a swap included.
class KeyBindingButton : public engine::Component {
  ENGINE_COMPONENT(KeyBindingButton)
 public:
  DriveAction action = DriveAction::SteerLeft;
  engine::Ref<engine::Text> caption;

  // Starts waiting, or stops (the button's click).
  void listen() noexcept;
  bool listening() const noexcept { return m_listening; }
  // Shows the bound key.
  void refresh() noexcept;

 protected:
  void onEnabled() noexcept override { refresh(); }
  void onFirstFrame() noexcept override { refresh(); }  // the caption may be wired after the add
  void onDisabled() noexcept override;
  void onUpdate() noexcept override;

 private:
  // Binds the key that went down this frame when it is a choice; whether it did.
  bool takeKey() noexcept;
  void setListening(bool listening) noexcept;

  engine::Ref<engine::BackControl> m_back;  // up while it waits
  bool m_listening = false;
  uint64_t m_listenFrame = 0;  // the press that started it is no choice
  uint64_t m_boundFrame = 0;   // nor does the key just bound start a new wait
  uint64_t m_seenVersion = 0;  // of the bindings, shown in the caption
};

// Puts every action back on its default key.
void resetKeyBindings(engine::Engine& engine);

}  // namespace offroad
