#include "content/ui/menu_bindings.h"

#include "platform/core/value_text.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/widgets.h"
#include "state/pref_keys.h"

namespace offroad {

void CoinCounter::onUpdate() noexcept {
  if (engine::Text* t = amount.get()) t->text = engine::toText(keys::TotalCoins.read(engine().prefs()));
}

void ToggleRow::add(engine::Toggle& toggle) {
  m_toggles.emplace_back(toggle);
  engine::Ref<ToggleRow> self(this);
  engine::Ref<engine::Toggle> which(toggle);
  toggle.addOnValueChanged([self, which](bool on) {
    ToggleRow* row = self.get();
    engine::Toggle* t = which.get();
    if (row && t) row->changed(*t, on);
  });
}

void ToggleRow::changed(engine::Toggle& toggle, bool on) {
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
  cancelInvoke(ENGINE_OP(HideAfter::Hide));
  invoke(ENGINE_OP(HideAfter::Hide), seconds);
}

void HideAfter::Hide() { object().setActive(false); }

void CaptionBesideBadge::onLateUpdate() noexcept {
  engine::SceneObject* b = badge.get();
  if (engine::UiRect* r = caption.get()) r->anchoredPosition.x = b && b->activeSelf() ? shift : 0;
}

void VolumeDisplay::refresh() noexcept {
  const float volume = engine().app().masterVolume();
  if (engine::Slider* s = slider.get()) s->setValueWithoutNotify(volume);
  if (engine::Image* g = gauge.get()) g->setFillAmount(volume);
  if (engine::Toggle* t = soundToggle.get()) t->setIsOnWithoutNotify(volume > 0);
}

}  // namespace offroad
