#pragma once
// When the controls card may come up: at the first start of each level in a run (a
// restart or a reload of the same level leaves it down), and never once the player
// ticked "Don't show again".

#include <set>
#include <string>
#include <vector>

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
//
// One card at a time: while a card that waits it out is up (the objective, the pause
// menu) the controls card steps down and comes back once that card has gone; a card that
// ends the level (passed, failed) closes it for good. So the card on screen is the one
// that has focus and takes the presses.
class ControlsCardGate : public engine::Component {
  ENGINE_COMPONENT(ControlsCardGate)
 public:
  engine::Ref<engine::SceneObject> card;
  std::string level;  // the level's name in the run's memory
  // False while the level only replays a recorded run: watching is not the player's
  // first start, so the card comes up again when they play it.
  bool remember = true;
  std::vector<engine::Ref<engine::SceneObject>> waitFor;  // cards it steps down for
  std::vector<engine::Ref<engine::SceneObject>> closeFor;  // cards it closes for

 protected:
  void onLateUpdate() noexcept override;

 private:
  enum class Decision { Open, Show, Hide };
  Decision m_decision = Decision::Open;
  bool m_waiting = false;  // stepped down for another card; comes back after it
  bool m_closed = false;   // the level ended: stays down
};

// The level's name in the run's memory: free drive has one per environment.
std::string controlsCardLevel(bool freeMode, int environment, int level);

}  // namespace offroad
