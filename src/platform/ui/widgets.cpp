/*
 * Keeps the engine's set of enabled canvases current and turns presses and value changes into
 * handler calls, run before the call returns and in the order added.
 */
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/enabled_set.h"

namespace engine {

void Canvas::onEnabled() noexcept { enabledSet<Canvas>(engine()).add(*this); }
void Canvas::onDisabled() noexcept { enabledSet<Canvas>(engine()).remove(*this); }
void Canvas::onRemoved() noexcept { enabledSet<Canvas>(engine()).remove(*this); }

float Canvas::scaleFactor(int screenWidth, int screenHeight) const {
  const float sx = static_cast<float>(screenWidth) / referenceResolution.x;
  const float sy = static_cast<float>(screenHeight) / referenceResolution.y;
  // The tighter axis wins: 1920x1440 against 1280x720 gives min(1.5, 2) = 1.5.
  return std::min(sx, sy);
}

bool Button::press() {
  if (!canInteract()) return false;
  // Copy: a handler may add handlers or remove this button.
  auto handlers = m_onClick;
  for (auto& h : handlers) h();
  return true;
}

void Toggle::setIsOn(bool on) {
  if (m_on == on) return;
  // Stored before the handlers run, so one that sets the same value again returns early instead of
  // recursing.
  m_on = on;
  auto handlers = m_onChanged;
  for (auto& h : handlers) h(on);
}

bool Toggle::press() {
  if (!canInteract()) return false;
  setIsOn(!m_on);
  return true;
}

void Slider::setValue(float v) {
  // Sorted because std::clamp needs lo <= hi, and a slider may run backwards.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  if (v == m_value) return;
  m_value = v;
  auto handlers = m_onChanged;
  for (auto& h : handlers) h(v);
}

float Slider::normalizedValue() const noexcept {
  const float span = maxValue - minValue;
  if (std::abs(span) < 1e-12f) return 0;
  // The signed span handles reversed ranges: 2.5 in 10..0 gives -7.5 / -10 = 0.75.
  return std::clamp((m_value - minValue) / span, 0.0f, 1.0f);
}

}  // namespace engine
