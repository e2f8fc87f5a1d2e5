#include "flow/key_bindings.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/input.h"
#include "platform/input/sdl_input.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/ui_system.h"

namespace offroad {

namespace {

// Buttons that move menu focus, go back or restart the level: a controller action bound
// to one of them would fire whenever the player steps through a menu.
constexpr std::string_view MenuButtons[] = {"Gamepad Up",    "Gamepad Down",       "Gamepad Left",
                                            "Gamepad Right", "Gamepad B",          "Gamepad Start",
                                            "Gamepad Back",  "Gamepad Stick Up",   "Gamepad Stick Down",
                                            "Gamepad Stick Left", "Gamepad Stick Right"};
// Keys that keep their own job whatever the scene: back, fullscreen, the screenshot, the
// level's quick restart and "Back to the track" (which costs countdown time, so no
// driving key may set it off).
constexpr std::string_view ReservedKeys[] = {"Escape", "F11", "F12", "Backspace", "B"};

// The arrows drive whatever is bound; each may be chosen only for its own action.
struct FixedKey {
  std::string_view key;
  DriveAction action;
};
constexpr FixedKey ArrowKeys[] = {{"Left", DriveAction::SteerLeft},
                                  {"Right", DriveAction::SteerRight},
                                  {"Up", DriveAction::Throttle},
                                  {"Down", DriveAction::Brake}};

template <typename Range>
bool contains(const Range& range, std::string_view key) {
  return std::find(std::begin(range), std::end(range), key) != std::end(range);
}

// Bumped on every change of the bindings, so that the keys screen's buttons show it.
uint64_t g_bindingsVersion = 1;

// Whether two actions of one kind share a key in `keys`; the first such pair in `clash`.
bool findClash(const BoundKeys& keys, bool controller, std::pair<size_t, size_t>& clash) {
  const auto& table = driveBindings();
  for (size_t i = 0; i < table.size(); ++i)
    for (size_t j = i + 1; j < table.size(); ++j)
      if (table[i].controller == controller && table[j].controller == controller && keys[i] == keys[j]) {
        clash = {i, j};
        return true;
      }
  return false;
}

}  // namespace

const std::array<DriveBinding, 6>& driveBindings() {
  static const std::array<DriveBinding, 6> table = {{
      {DriveAction::SteerLeft, &keys::BindSteerLeft, "Steer left", false},
      {DriveAction::SteerRight, &keys::BindSteerRight, "Steer right", false},
      {DriveAction::Throttle, &keys::BindThrottle, "Throttle", false},
      {DriveAction::Brake, &keys::BindBrake, "Brake", false},
      {DriveAction::Handbrake, &keys::BindHandbrake, "Handbrake", false},
      {DriveAction::PadHandbrake, &keys::BindPadHandbrake, "Handbrake", true},
  }};
  return table;
}

const DriveBinding& driveBinding(DriveAction action) {
  return driveBindings()[static_cast<size_t>(action)];
}

bool bindable(DriveAction action, std::string_view key) {
  if (driveBinding(action).controller) return engine::isControllerKeyName(key) && !contains(MenuButtons, key);
  if (!engine::isKeyPlaceName(key) || contains(ReservedKeys, key)) return false;
  for (const FixedKey& f : ArrowKeys)
    if (f.key == key) return f.action == action;
  return true;
}

BoundKeys boundKeys(const engine::PreferenceStore& prefs, std::vector<std::string>* problems) {
  const auto& table = driveBindings();
  BoundKeys keys;
  for (size_t i = 0; i < table.size(); ++i) {
    const DriveBinding& b = table[i];
    std::string stored = b.key->read(prefs);
    if (bindable(b.action, stored)) {
      keys[i] = std::move(stored);
      continue;
    }
    if (problems)
      problems->push_back("\"" + stored + "\" stored in " + std::string(b.key->name) + " is no key for " +
                          std::string(b.label) + "; using " + std::string(b.key->fallback));
    keys[i] = b.key->fallback;
  }
  for (bool controller : {false, true}) {
    std::pair<size_t, size_t> clash;
    if (!findClash(keys, controller, clash)) continue;
    if (problems)
      problems->push_back(std::string(table[clash.first].key->name) + " and " + std::string(table[clash.second].key->name) +
                          " are both \"" + keys[clash.first] + "\"; the " + (controller ? "controller" : "keyboard") +
                          " keys go back to their defaults");
    for (size_t i = 0; i < table.size(); ++i)
      if (table[i].controller == controller) keys[i] = table[i].key->fallback;
  }
  return keys;
}

std::string boundKey(const engine::PreferenceStore& prefs, DriveAction action) {
  return boundKeys(prefs)[static_cast<size_t>(action)];
}

bool bindKey(engine::Engine& engine, DriveAction action, std::string_view key) {
  if (!bindable(action, key)) return false;
  const BoundKeys keys = boundKeys(engine.prefs());
  const size_t self = static_cast<size_t>(action);
  const auto& table = driveBindings();
  // Every binding of this kind is written, so that the stored set is the one driving
  // even when some stored value had fallen back.
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].controller != table[self].controller) continue;
    std::string_view value = keys[i];
    if (i == self) value = key;
    else if (keys[i] == key) {
      value = keys[self];
      // A swap the player did not ask for in so many words: say so in the log.
      engine.log().info("Settings: " + std::string(key) + " moves from " + std::string(table[i].label) + " to " +
                        std::string(table[self].label) + "; " + std::string(table[i].label) + " takes " + keys[self]);
    }
    table[i].key->write(engine.prefs(), value);
  }
  applyKeyBindings(engine);
  return true;
}

void applyKeyBindings(engine::Engine& engine) {
  std::vector<std::string> problems;
  const BoundKeys keys = boundKeys(engine.prefs(), &problems);
  for (const std::string& p : problems) engine.log().warning("Settings: " + p);
  auto key = [&keys](DriveAction a) { return keys[static_cast<size_t>(a)]; };
  engine::Input& in = engine.input();
  in.bindAxis("Horizontal", {{"Left", "Right"},
                             {key(DriveAction::SteerLeft), key(DriveAction::SteerRight)},
                             {"Gamepad Left", "Gamepad Right"}});
  in.bindAxis("Vertical", {{"Down", "Up"},
                           {key(DriveAction::Brake), key(DriveAction::Throttle)},
                           {"Gamepad Down", "Gamepad Up"}});
  in.bindAxis("Handbrake", {{"", key(DriveAction::Handbrake)}, {"", key(DriveAction::PadHandbrake)}});
  ++g_bindingsVersion;
}

void resetKeyBindings(engine::Engine& engine) {
  for (const DriveBinding& b : driveBindings()) b.key->write(engine.prefs(), b.key->fallback);
  applyKeyBindings(engine);
}

// [Section] The keys screen's buttons

void KeyBindingButton::listen() noexcept {
  const uint64_t frame = engine().time().frameCount();
  if (frame == m_boundFrame) return;  // the key just bound pressed the button as well
  if (m_listening) {
    if (frame != m_listenFrame && takeKey()) return;  // Return, Space or A as the choice
    setListening(false);  // a second press, or back, keeps the key there was
    refresh();
    return;
  }
  setListening(true);
  m_listenFrame = frame;
  if (engine::Text* t = caption.get()) t->text = "Press a key";
}

// While it waits the button is the newest back control, so a back press reaches it
// before the screen's own back (or the menu's exit dialog) and only ends the wait.
void KeyBindingButton::setListening(bool listening) noexcept {
  m_listening = listening;
  engine::BackControl* back = m_back.get();
  if (!back && listening) {
    back = &object().addComponent<engine::BackControl>();
    back->control = object().getComponent<engine::Selectable>();
    m_back = back;
  }
  if (back) back->setEnabled(listening);
}

void KeyBindingButton::refresh() noexcept {
  m_seenVersion = g_bindingsVersion;
  if (m_listening) return;
  if (engine::Text* t = caption.get()) t->text = boundKey(engine().prefs(), action);
}

void KeyBindingButton::onDisabled() noexcept { setListening(false); }

bool KeyBindingButton::takeKey() noexcept {
  const std::string key = engine().input().firstPhysicalKeyDown();
  if (key.empty() || !bindKey(engine(), action, key)) return false;
  setListening(false);
  m_boundFrame = engine().time().frameCount();
  refresh();
  return true;
}

void KeyBindingButton::onUpdate() noexcept {
  if (m_listening && engine().time().frameCount() != m_listenFrame) {
    if (engine().input().backKeyDown()) {
      setListening(false);
      refresh();
    } else {
      takeKey();
    }
  }
  if (m_seenVersion != g_bindingsVersion) refresh();
}

}  // namespace offroad
