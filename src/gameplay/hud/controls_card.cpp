/*
 * Runs the controls card as a small state machine in the late update. The gate first settles
 * closing, then waiting, and only then decides whether the card may show, asking a
 * ControlsCardMemory that outlives the scene. That answer is kept in m_decision and applied again
 * whenever the card is found active.
 */
#include "gameplay/hud/controls_card.h"

#include <fmt/format.h>

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "state/interface_keys.h"

namespace offroad {

ControlsCardMemory& ControlsCardMemory::of(engine::World& world) {
  if (ControlsCardMemory* memory = world.findObjectOfType<ControlsCardMemory>()) return *memory;
  engine::SceneObject& holder = world.createObject("ControlsCardMemory");
  world.keepAcrossScenes(holder);
  return holder.addComponent<ControlsCardMemory>();
}

namespace {
bool anyUp(const std::vector<engine::Ref<engine::SceneObject>>& cards) {
  for (const auto& c : cards)
    if (const engine::SceneObject* o = c.get(); o && o->activeInHierarchy()) return true;
  return false;
}
}  // namespace

void ControlsCardGate::onLateUpdate() noexcept {
  engine::SceneObject* shown = card.get();
  if (!shown) return;
  if (m_closed || ((m_waiting || shown->activeSelf()) && anyUp(closeFor))) {
    m_closed = true;
    m_waiting = false;
    if (shown->activeSelf()) shown->setActive(false);
    return;
  }
  if (m_waiting) {
    if (anyUp(waitFor)) return;
    m_waiting = false;
    shown->setActive(true);
    return;
  }
  if (!shown->activeSelf()) return;
  if (m_decision == Decision::Open) {
    ControlsCardMemory& memory = ControlsCardMemory::of(world());
    const bool hidden = keys::ControlsCardHidden.read(engine().prefs()) == 1;
    m_decision = hidden || memory.seen(level) ? Decision::Hide : Decision::Show;
    // Marked only after seen() was asked, or the level's first start would count as a repeat and
    // hide the card.
    if (remember) memory.markSeen(level);
  }
  if (m_decision == Decision::Show && anyUp(waitFor)) m_waiting = true;
  if (m_decision == Decision::Hide || m_waiting) shown->setActive(false);
}

// Environment 1 with level 3 gives "1/3"; in free mode the level is ignored and the same numbers
// give "free/1".
std::string controlsCardLevel(bool freeMode, int environment, int level) {
  return freeMode ? fmt::format("free/{}", environment) : fmt::format("{}/{}", environment, level);
}

}  // namespace offroad
