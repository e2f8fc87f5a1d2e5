/*
 * Queues what feeders report and turns it into one steady picture per frame. Key, button, pointer,
 * scroll and touch calls only append to pending queues or sums, and beginFrame() moves these into
 * the state that the reading methods consult. Fed axis values, bindings, taking the overlay hold
 * and rumble requests skip the queue and apply at once. Named and physical keys run through the
 * same code on two separate KeyStates.
 */
#include "platform/input/input.h"

#include <utility>

#include <cmath>

namespace engine {

Input::Input() {
  bindAxis("Horizontal", {{"Left", "Right"}, {"A", "D"}, {"Gamepad Left", "Gamepad Right"}});
  bindAxis("Vertical", {{"Down", "Up"}, {"S", "W"}, {"Gamepad Down", "Gamepad Up"}});
  bindAxis("Handbrake", {{"", "Space"}, {"", "Gamepad A"}});
}

float Input::axis(std::string_view name) const {
  // The order decides who wins: a fed value, then the pointer axes, then the keys. The overlay
  // check comes after the first two, so only key-bound axes go quiet under an overlay.
  if (auto it = m_axes.find(name); it != m_axes.end()) return it->second;
  if (name == "Mouse X") return m_motion.x * m_sensitivity;
  if (name == "Mouse Y") return m_motion.y * m_sensitivity;
  if (name == "Mouse ScrollWheel") return m_scroll;
  if (m_overlayHolds) return 0;
  float v = 0;
  if (auto it = m_bindings.find(name); it != m_bindings.end()) {
    for (const auto& b : it->second) {
      // An empty name, as in Handbrake's negative side, matches nothing because setKey() never
      // queues one.
      if (physicalKey(b.negative)) v -= 1;
      if (physicalKey(b.positive)) v += 1;
    }
  }
  // Pairs add up, so Right and D held together give 2, cut to 1 here, while Left and D cancel to
  // 0.
  return v < -1 ? -1 : (v > 1 ? 1 : v);
}

// Must run after each change to `states`, or the quick answers go stale. The views in `held` stay
// valid because map nodes do not move when names are added.
void Input::KeyStates::refresh() {
  held.clear();
  anyDown = anyUp = false;
  for (const auto& [name, s] : states) {
    if (s.held) held.push_back(name);
    anyDown = anyDown || s.down;
    anyUp = anyUp || s.up;
  }
}

bool Input::held(const KeyStates& keys, std::string_view name) {
  for (std::string_view h : keys.held)
    if (h == name) return true;
  return false;
}
bool Input::wentDown(const KeyStates& keys, std::string_view name) {
  if (!keys.anyDown) return false;
  auto it = keys.states.find(name);
  return it != keys.states.end() && it->second.down;
}

bool Input::key(std::string_view name) const { return !m_overlayHolds && held(m_keys, name); }
bool Input::keyDown(std::string_view name) const { return !m_overlayHolds && wentDown(m_keys, name); }
bool Input::physicalKey(std::string_view name) const { return !m_overlayHolds && held(m_physical, name); }
bool Input::physicalKeyDown(std::string_view name) const { return !m_overlayHolds && wentDown(m_physical, name); }
std::string Input::firstPhysicalKeyDown() const {
  if (m_overlayHolds) return {};
  for (const auto& [name, s] : m_physical.states)
    if (s.down) return name;
  return {};
}

bool Input::backKeyDown() const {
  if (m_backTaken) return false;
  for (std::string_view k : BackKeys)
    if (keyDown(k)) return true;
  return false;
}
bool Input::keyUp(std::string_view name) const {
  if (m_overlayHolds || !m_keys.anyUp) return false;
  auto it = m_keys.states.find(name);
  return it != m_keys.states.end() && it->second.up;
}

void Input::setKeysHeldByOverlay(bool held) {
  if (held) {
    // Taking hold again before the next frame also cancels a release that is still waiting.
    m_overlayHolds = true;
    m_overlayLetGo = false;
  } else if (m_overlayHolds) {
    m_overlayLetGo = true;
  }
}

void Input::setKey(std::string_view name, bool held) { setKey(name, name, held); }
void Input::setKey(std::string_view name, std::string_view physical, bool held) {
  if (!name.empty()) m_pendingKeys.push_back({std::string(name), false, held});
  if (!physical.empty()) m_pendingKeys.push_back({std::string(physical), true, held});
}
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
  m_backTaken = false;
  if (m_overlayLetGo) {
    m_overlayHolds = false;
    m_overlayLetGo = false;
  }
  for (auto& [name, s] : m_keys.states) s.down = s.up = false;
  for (auto& [name, s] : m_physical.states) s.down = s.up = false;
  for (auto& b : m_buttons) b.down = b.up = false;
  // A change that is undone within one frame's queue still shows its edge; the
  // matching opposite edge is carried to the next frame so neither is lost.
  std::vector<PendingKey> carry;
  for (PendingKey& k : m_pendingKeys) {
    auto& s = (k.physical ? m_physical : m_keys).states[k.name];
    if (s.held == k.held) continue;
    // A tap on a resting key shows how this works: the press sets `down`, the release finds `down`
    // set and is carried, so this frame reads down and the next reads up.
    if ((k.held && s.up) || (!k.held && s.down)) {
      carry.push_back(std::move(k));
      continue;
    }
    s.held = k.held;
    (k.held ? s.down : s.up) = true;
  }
  m_pendingKeys = std::move(carry);
  m_keys.refresh();
  m_physical.refresh();
  std::vector<std::pair<int, bool>> carryButtons;
  for (auto& [i, held] : m_pendingButtons) {
    // The index comes from a PointerButton, whose values 0 to 2 fit the three entries.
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
  // Motion and scroll are sums since the last frame, so a frame without events reads 0, while the
  // pointer position keeps its last value.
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

void Input::requestRumble(float strength, uint32_t durationMs) {
  // Written as a negated test so that NaN is refused too.
  if (!(strength > 0) || durationMs == 0) return;
  const float s = strength > 1 ? 1.0f : strength;
  // On equal strength the newer request wins, duration included: 0.5 for 200 ms, then 0.5 for 100
  // ms, leaves 100 ms.
  if (!m_rumble || s >= m_rumble->strength) m_rumble = Rumble{s, durationMs};
}

std::optional<Input::Rumble> Input::takeRumble() { return std::exchange(m_rumble, std::nullopt); }

}  // namespace engine
