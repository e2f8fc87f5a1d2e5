/*
 * Ties widgets to the state they show: some components poll it every frame, others react to a
 * toggle's change or to their own object being shown and hidden. Widgets are reached through
 * handles that are tested at each use, so one that is gone is skipped. Toggles and the slider are
 * set without notification, so that showing a state does not run the handlers that change it.
 */
#include "content/ui/menu_bindings.h"

#include <cmath>
#include <string>

#include "platform/core/value_text.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"
#include "state/pref_keys.h"

namespace offroad {

void CoinCounter::onUpdate() noexcept {
  if (engine::Text* t = amount.get()) t->text = engine::toText(keys::TotalCoins.read(engine().prefs()));
}

void ToggleRow::add(engine::Toggle& toggle) {
  m_toggles.emplace_back(toggle);
  // The listener lives in the toggle, which may outlast the row, so it holds handles and does
  // nothing once either is gone.
  engine::Ref<ToggleRow> self(this);
  engine::Ref<engine::Toggle> which(toggle);
  toggle.addOnValueChanged([self, which](bool on) {
    ToggleRow* row = self.get();
    engine::Toggle* t = which.get();
    if (row && t) row->changed(*t, on);
  });
}

void ToggleRow::changed(engine::Toggle& toggle, bool on) {
  // A change that arrives while the row is settling an earlier one is dropped, so a press is
  // worked out once.
  if (m_updating) return;
  m_updating = true;
  if (on) {
    for (auto& other : m_toggles)
      if (engine::Toggle* o = other.get(); o && o != &toggle) o->setIsOnWithoutNotify(false);
  } else {
    // The row always has one choice: pressing it again keeps it.
    toggle.setIsOnWithoutNotify(true);
  }
  m_updating = false;
}

void ToggleMarker::refresh() noexcept {
  engine::Toggle* t = toggle.get();
  engine::SceneObject* m = marker.get();
  if (t && m) m->setActive(t->isOn() == showWhenOn);
}

void HideAfter::onEnabled() noexcept {
  // Drops a wait that is still pending, so the new showing gets its full `seconds`.
  cancelInvoke(ENGINE_OP(HideAfter::Hide));
  invoke(ENGINE_OP(HideAfter::Hide), seconds);
}

void HideAfter::Hide() { object().setActive(false); }

void ShownWith::onEnabled() noexcept {
  if (engine::SceneObject* f = follower.get()) f->setActive(true);
}

void ShownWith::onDisabled() noexcept {
  if (engine::SceneObject* f = follower.get()) f->setActive(false);
}

void Toast::show(std::string_view text) {
  engine().log().info("Toast: " + std::string(text));
  if (engine::Text* t = message.get()) t->text = std::string(text);
  if (engine::SceneObject* b = bubble.get()) b->setActive(true);
  m_left = seconds;
}

void Toast::onUpdate() noexcept {
  // At zero or below no message is up. The bubble is therefore switched off once, on the update
  // that uses up the time.
  if (m_left <= 0) return;
  m_left -= engine().time().unscaledDeltaTime();
  if (m_left > 0) return;
  if (engine::SceneObject* b = bubble.get()) b->setActive(false);
}

void showToast(engine::World& world, std::string_view text) {
  // With no toast in the world the message is dropped, and it is not logged either.
  if (Toast* toast = world.findObjectOfType<Toast>()) toast->show(text);
}

void Shake::onUpdate() noexcept {
  if (!m_running) return;
  engine::UiRect* rect = object().getComponent<engine::UiRect>();
  m_time += engine().time().unscaledDeltaTime();
  // Testing the end first also covers a duration of zero, which would otherwise be divided by
  // below.
  if (!rect || m_time >= seconds) {
    onDisabled();
    return;
  }
  // A sine that dies away, so the tile settles back where it stands.
  constexpr float TwoPi = 6.2831853f;
  // With the default values, 0.2 s in, the swing is down to 10 * (1 - 0.2 / 0.4) = 5 units either
  // way.
  rect->animatedOffset.x = amplitude * (1 - m_time / seconds) * std::sin(TwoPi * frequencyHz * m_time);
}

void Shake::onDisabled() noexcept {
  m_running = false;
  if (engine::UiRect* rect = object().getComponent<engine::UiRect>()) rect->animatedOffset.x = 0;
}

void RefusedPress::onUpdate() noexcept {
  engine::Input& in = engine().input();
  engine::Selectable* c = control.get();
  // The hit test runs only on the frame of a press and only while the control refuses input; an
  // interactable control handles its own press.
  if (!c || c->interactable || !onRefused || !in.pointerDown(engine::PointerButton::Primary)) return;
  const engine::UiSystem* ui = engine().subsystem<engine::UiSystem>();
  if (ui && ui->hitTest(engine(), in.pointerPosition()).control == c) onRefused();
}

void CaptionBesideBadge::onLateUpdate() noexcept {
  engine::SceneObject* b = badge.get();
  // A missing badge counts as hidden. The position is set outright rather than added to, so
  // repeating this every frame does not make the caption drift.
  if (engine::UiRect* r = caption.get()) r->anchoredPosition.x = b && b->activeSelf() ? shift : 0;
}

void VolumeDisplay::refresh() noexcept {
  const float volume = engine().app().masterVolume();
  if (engine::Slider* s = slider.get()) s->setValueWithoutNotify(volume);
  if (engine::Image* g = gauge.get()) g->setFillAmount(volume);
  if (engine::Toggle* t = soundToggle.get()) t->setIsOnWithoutNotify(volume > 0);
}

}  // namespace offroad
