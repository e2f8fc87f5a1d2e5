/*
 * Compares the control the interface reports as pressed with its own in every update, and setHeld
 * turns a change of the answer into a single action call.
 */
#include "gameplay/hud/hold_button.h"

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/ui_system.h"

namespace offroad {

void HoldButton::onCreated() noexcept {
  if (!control) control = object().getComponent<engine::Selectable>();
}

void HoldButton::onUpdate() noexcept {
  const engine::UiSystem* ui = engine().subsystem<engine::UiSystem>();
  engine::Selectable* target = control.get();
  setHeld(ui && target && target->canInteract() && ui->pressed() == target);
}

void HoldButton::onDisabled() noexcept { setHeld(false); }

void HoldButton::setHeld(bool held) {
  if (held == m_held) return;
  // Stored before the action runs, so an action that disables this button already finds the new
  // state.
  m_held = held;
  const auto& action = held ? onPress : onRelease;
  if (action) action();
}

}  // namespace offroad
