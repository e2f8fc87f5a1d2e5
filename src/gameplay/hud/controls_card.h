#pragma once
// When the controls card may come up: at the first start of each level in a run (a
// restart or a reload of the same level leaves it down), and never once the player
// ticked "Don't show again".

#include <set>
#include <string>

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace offroad {

// The levels whose controls card came up in this run. Kept across scene loads.
class ControlsCardMemory : public engine::Component {
  ENGINE_COMPONENT(ControlsCardMemory)
 public:
  // The run's memory, made on first use.
  static ControlsCardMemory& of(engine::World& world);
  bool seen(const std::string& level) const { return m_seen.count(level) > 0; }
  void markSeen(const std::string& level) { m_seen.insert(level); }

 private:
  std::set<std::string> m_seen;
};

// Keeps `card` down when it may not show. Whoever brings the card up (the level's first
// frame, the end of the opening tour) has it taken down again before the frame is
// drawn; the first time it comes up decides for the rest of the scene.
class ControlsCardGate : public engine::Component {
  ENGINE_COMPONENT(ControlsCardGate)
 public:
  engine::Ref<engine::SceneObject> card;
  std::string level;  // the level's name in the run's memory
  // False while the level only replays a recorded run: watching is not the player's
  // first start, so the card comes up again when they play it.
  bool remember = true;

 protected:
  void onLateUpdate() noexcept override;

 private:
  enum class Decision { Open, Show, Hide };
  Decision m_decision = Decision::Open;
};

// The level's name in the run's memory: free drive has one per environment.
std::string controlsCardLevel(bool freeMode, int environment, int level);

}  // namespace offroad
