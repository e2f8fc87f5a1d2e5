#include "platform/input/input.h"

#include <cmath>

namespace engine {

Input::Input() {
  bindAxis("Horizontal", {{"Left", "Right"}, {"A", "D"}});
  bindAxis("Vertical", {{"Down", "Up"}, {"S", "W"}});
  bindAxis("Handbrake", {{"", "Space"}});
}

float Input::axis(std::string_view name) const {
  if (auto it = m_axes.find(name); it != m_axes.end()) return it->second;
  if (name == "Mouse X") return m_motion.x * m_sensitivity;
  if (name == "Mouse Y") return m_motion.y * m_sensitivity;
  if (name == "Mouse ScrollWheel") return m_scroll;
  float v = 0;
  if (auto it = m_bindings.find(name); it != m_bindings.end()) {
    for (const auto& b : it->second) {
      if (key(b.negative)) v -= 1;
      if (key(b.positive)) v += 1;
    }
  }
  return v < -1 ? -1 : (v > 1 ? 1 : v);
}

bool Input::key(std::string_view name) const {
  auto it = m_keys.find(name);
  return it != m_keys.end() && it->second.held;
}
bool Input::keyDown(std::string_view name) const {
  auto it = m_keys.find(name);
  return it != m_keys.end() && it->second.down;
}
bool Input::keyUp(std::string_view name) const {
  auto it = m_keys.find(name);
  return it != m_keys.end() && it->second.up;
}

void Input::setKey(std::string_view name, bool held) { m_pendingKeys.emplace_back(std::string(name), held); }
void Input::setPointerButton(PointerButton b, bool held) { m_pendingButtons.emplace_back(idx(b), held); }
void Input::movePointer(Vec2 p) {
  m_pendingPointer = p;
  m_pointerMoved = true;
}
void Input::addPointerMotion(Vec2 pixels) { m_motionAccum += pixels; }
void Input::addScroll(float steps) { m_scrollAccum += steps; }
void Input::setAxis(std::string_view name, float value) {
  if (std::isnan(value)) {
    if (auto it = m_axes.find(name); it != m_axes.end()) m_axes.erase(it);
    return;
  }
  m_axes[std::string(name)] = value;
}
void Input::setTouches(std::vector<Touch> touches) {
  m_pendingTouches = std::move(touches);
  m_touchesChanged = true;
}
void Input::bindAxis(std::string_view axis, std::vector<AxisBinding> bindings) {
  m_bindings[std::string(axis)] = std::move(bindings);
}

void Input::beginFrame() {
  for (auto& [name, s] : m_keys) s.down = s.up = false;
  for (auto& b : m_buttons) b.down = b.up = false;
  // A change that is undone within one frame's queue still shows its edge; the
  // matching opposite edge is carried to the next frame so neither is lost.
  std::vector<std::pair<std::string, bool>> carry;
  for (auto& [name, held] : m_pendingKeys) {
    auto& s = m_keys[name];
    if (s.held == held) continue;
    if ((held && s.up) || (!held && s.down)) {
      carry.emplace_back(name, held);
      continue;
    }
    s.held = held;
    (held ? s.down : s.up) = true;
  }
  m_pendingKeys = std::move(carry);
  std::vector<std::pair<int, bool>> carryButtons;
  for (auto& [i, held] : m_pendingButtons) {
    auto& s = m_buttons[i];
    if (s.held == held) continue;
    if ((held && s.up) || (!held && s.down)) {
      carryButtons.emplace_back(i, held);
      continue;
    }
    s.held = held;
    (held ? s.down : s.up) = true;
  }
  m_pendingButtons = std::move(carryButtons);
  if (m_pointerMoved) {
    m_pointer = m_pendingPointer;
    m_pointerMoved = false;
  }
  m_motion = m_motionAccum;
  m_motionAccum = {0, 0};
  m_scroll = m_scrollAccum;
  m_scrollAccum = 0;
  if (m_touchesChanged) {
    m_touches = std::move(m_pendingTouches);
    m_pendingTouches.clear();
    m_touchesChanged = false;
  }
}

}  // namespace engine
