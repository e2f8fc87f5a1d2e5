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

void ControlsCardGate::onLateUpdate() noexcept {
  engine::SceneObject* shown = card.get();
  if (!shown || !shown->activeSelf() || m_decision == Decision::Show) return;
  if (m_decision == Decision::Open) {
    ControlsCardMemory& memory = ControlsCardMemory::of(world());
    const bool hidden = keys::ControlsCardHidden.read(engine().prefs()) == 1;
    m_decision = hidden || memory.seen(level) ? Decision::Hide : Decision::Show;
    if (remember) memory.markSeen(level);
    if (m_decision == Decision::Show) return;
  }
  shown->setActive(false);
}

std::string controlsCardLevel(bool freeMode, int environment, int level) {
  return freeMode ? fmt::format("free/{}", environment) : fmt::format("{}/{}", environment, level);
}

}  // namespace offroad
