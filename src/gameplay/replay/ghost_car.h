#pragma once
// The ghost of the level's best run: a see-through copy of the vehicle that drove it,
// moving along the recorded poses in step with the player's own run (the same number
// of physics steps from the countdown's start), so the player sees where the record is
// ahead or behind. It neither collides nor counts for anything; "GhostCar" in the
// options switches it off, at once.

#include <functional>
#include <optional>

#include "gameplay/replay/run_recording.h"
#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class SceneObject;
}

namespace offroad {

class GameController;
class RunRecorder;

class GhostCar : public engine::Component {
  ENGINE_COMPONENT(GhostCar)
 public:
  // Builds the ghost's model of vehicle number `vehicle` (null: none to show).
  std::function<engine::SceneObject*(int32_t vehicle)> makeModel;
  engine::Ref<RunRecorder> recorder;  // its step count keeps the ghost in time
  // The scene's controller; empty: the running scene's.
  engine::Ref<GameController> controller;

  const std::optional<RunRecording>& best() const noexcept { return m_best; }
  engine::SceneObject* model() const { return m_model.get(); }

 protected:
  void onUpdate() noexcept override;

 private:
  void load(const GameController& c);

  std::optional<RunRecording> m_best;
  engine::Ref<engine::SceneObject> m_model;
  bool m_loaded = false;
};

}  // namespace offroad
