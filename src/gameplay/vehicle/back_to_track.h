#pragma once
// "Back to the track", for the player who is stuck where the reset's lift does not help
// (wedged off the road, lost on the far side of a hill): the vehicle is stood upright,
// at rest, on the last checkpoint passed (the start before the first), facing the way
// the track runs there. It takes CostSec off the countdown, so it never saves time
// over driving; in free driving, with no countdown, it goes back to the start.

#include <optional>

#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace engine {
class SceneObject;
}

namespace offroad {

class GameController;
class Timer;

class BackToTrack : public engine::Component {
  ENGINE_COMPONENT(BackToTrack)
 public:
  static constexpr float CostSec = 5;
  // Dropped from this high onto the ground under the pose, so it never starts inside it.
  static constexpr float DropUnits = 2;

  struct Pose {
    engine::Vec3 position;
    engine::Vec3 euler;  // degrees
  };

  // The scene's controller and countdown; empty: the running scene's.
  engine::Ref<GameController> controller;
  engine::Ref<Timer> countdown;

  // The back-to-the-track of the running gameplay scene.
  inline static engine::Ref<BackToTrack> Instance;

  // A checkpoint the vehicle has just driven through.
  void checkpointPassed(const engine::SceneObject& checkpoint);
  // Where the vehicle would be put now; empty until the run has started.
  std::optional<Pose> target() const;
  // Puts the vehicle back (see above); false when there is nothing to put back (no
  // vehicle, the player on foot, the level over or not yet started).
  bool putBack();

 protected:
  void onCreated() noexcept override;
  void onUpdate() noexcept override;

 private:
  GameController* gameController() const;

  std::optional<Pose> m_start;
  std::optional<Pose> m_checkpoint;
};

}  // namespace offroad
