/*
 * Turns keys into presses and holds of on-screen controls, once per frame. A press goes to the
 * first control in its list that reachable() accepts; a hold runs its down action once and is
 * remembered in m_holding until a key is let go. Both pass the same modal-screen check before they
 * start.
 */
#include "gameplay/hud/hud_shortcuts.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_system.h"

namespace offroad {

namespace {

bool isWithin(const engine::SceneObject& object, const engine::SceneObject& ancestor) {
  for (const engine::SceneObject* o = &object; o; o = o->parent())
    if (o == &ancestor) return true;
  return false;
}

}  // namespace

// A control has to lie within every modal screen that is up, so an open menu blocks the buttons
// behind it but not its own.
bool HudShortcuts::reachable(const engine::Selectable& control) const {
  if (!control.canInteract()) return false;
  for (const auto& modal : modalScreens) {
    const engine::SceneObject* screen = modal.get();
    if (screen && screen->activeInHierarchy() && !isWithin(control.object(), *screen)) return false;
  }
  return true;
}

void HudShortcuts::onUpdate() noexcept {
  const engine::UiSystem* ui = engine().subsystem<engine::UiSystem>();
  const bool uiConfirmed = ui && ui->pressedFromKeys();
  for (const Press& press : presses) {
    if (!anyDown(press.keys)) continue;
    // When the interface itself pressed something from the keys, a yielding shortcut stands back,
    // or one key could act twice.
    if (press.yieldsToFocus && uiConfirmed) continue;
    for (const auto& candidate : press.controls) {
      engine::Selectable* control = candidate.get();
      if (control && reachable(*control)) {
        control->press();
        break;
      }
    }
  }
  // Keeps the flags of existing holds and starts added ones as not held.
  m_holding.resize(holds.size(), false);
  for (size_t h = 0; h < holds.size(); ++h) {
    const Hold& hold = holds[h];
    if (!m_holding[h] && anyDown(hold.keys)) {
      engine::Selectable* control = hold.control.get();
      if (control && reachable(*control) && hold.down) {
        hold.down();
        m_holding[h] = true;
      }
    } else if (m_holding[h] && anyUp(hold.keys)) {
      // Released even if the control went away meanwhile, so the horn never sticks.
      if (hold.up) hold.up();
      m_holding[h] = false;
    }
  }
}

bool HudShortcuts::anyDown(const std::vector<std::string>& keys) const {
  const engine::Input& in = engine().input();
  for (const auto& k : keys) {
    // A back press a screen already went back on (a dialog's close) is used up.
    const bool back = std::find(engine::Input::BackKeys.begin(), engine::Input::BackKeys.end(), k) !=
                      engine::Input::BackKeys.end();
    if (in.keyDown(k) && (!back || in.backKeyDown())) return true;
  }
  return false;
}

// One released key is enough, so a hold with two keys ends when either goes up.
bool HudShortcuts::anyUp(const std::vector<std::string>& keys) const {
  for (const auto& k : keys)
    if (engine().input().keyUp(k)) return true;
  return false;
}

}  // namespace offroad
