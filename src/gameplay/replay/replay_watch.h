#pragma once
// Watching a level's best run, asked for from the level grid (WatchReplayKey): the
// level opens as usual, and when its countdown would start, the recorded run plays
// instead of the player's: a copy of the vehicle that drove it follows its poses in
// real time, with the chase camera behind it, while the player's own vehicle and
// controls stand aside and the countdown holds. Nothing of the level's end can happen
// (the player's vehicle never moves), so watching pays, unlocks and records nothing.
// When the run is over, `endScreen` comes up (its buttons: play the level, home).

#include <functional>
#include <optional>

#include "gameplay/replay/run_recording.h"
#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class FollowCamera;
class SceneObject;
class Text;
}  // namespace engine

namespace offroad {

class GameController;
class Timer;

class ReplayWatch : public engine::Component {
  ENGINE_COMPONENT(ReplayWatch)
 public:
  static constexpr double EndPauseSec = 1.5;  // the car rests at its last pose before the end screen

  // Builds the copy of vehicle number `vehicle` that drives the replay (null: none).
  std::function<engine::SceneObject*(int32_t vehicle)> makeModel;
  engine::Ref<engine::FollowCamera> chaseCamera;
  engine::Ref<engine::SceneObject> banner;     // "Best run" over the level while it plays
  engine::Ref<engine::SceneObject> endScreen;  // shown when the run is over
  engine::Ref<engine::Text> endText;           // on it: how long the best run took
  // The scene's controller and countdown; empty: the running scene's.
  engine::Ref<GameController> controller;
  engine::Ref<Timer> countdown;

  bool watching() const noexcept { return m_run.has_value(); }
  bool playing() const noexcept { return m_playingFrom >= 0; }
  bool over() const noexcept { return m_over; }
  engine::SceneObject* model() const { return m_model.get(); }

 protected:
  void onFirstFrame() noexcept override;
  void onUpdate() noexcept override;

 private:
  void begin(GameController& c, Timer& timer);

  bool m_asked = false;
  std::optional<RunRecording> m_run;
  engine::Ref<engine::SceneObject> m_model;
  double m_playingFrom = -1;
  bool m_over = false;
};

}  // namespace offroad
