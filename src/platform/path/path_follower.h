#pragma once
// Moves its object along waypoints at a steady speed in game time, facing the way it
// travels, round and round or once. stopForGood() halts it for the rest of its life.

#include <functional>
#include <vector>

#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace engine {

class SceneObject;

enum class PathLoop {
  Once,  // stops at the last waypoint
  Loop,  // from the last waypoint back to the first, for ever
};

class PathFollower : public Component {
  ENGINE_COMPONENT(PathFollower)
 public:
  // World positions. When empty, the positions of `waypointObjects` are read each time
  // the follower heads for a waypoint, so moving a marker moves the path.
  std::vector<Vec3> waypoints;
  std::vector<Ref<SceneObject>> waypointObjects;
  float speed = 2.0f;  // m/s of game time
  PathLoop loop = PathLoop::Loop;
  bool startAtFirstWaypoint = true;  // placed on the first waypoint when it starts
  bool faceTravelDirection = true;
  bool keepUpright = true;           // turns about the vertical only
  float turnSharpness = 8.0f;        // 1/s; 0 turns at once
  bool playOnStart = true;           // starts at its first frame
  std::function<void()> onFinished;  // once, when a Once path reaches its end

  // Starts, or resumes after pause(). Does nothing once stopped for good.
  void play();
  void pause() noexcept { m_playing = false; }
  // Stops and never moves again; play() is ignored from now on.
  void stopForGood() noexcept;
  bool isMoving() const noexcept { return m_playing && !m_stopped && !m_finished; }
  bool stoppedForGood() const noexcept { return m_stopped; }
  bool finished() const noexcept { return m_finished; }
  // Index of the waypoint it is heading for.
  size_t targetIndex() const noexcept { return m_target; }

 protected:
  void onFirstFrame() noexcept override;
  void onUpdate() noexcept override;

 private:
  size_t count() const;
  Vec3 point(size_t i) const;
  void advance();
  void face(const Vec3& direction, float dt);

  bool m_playing = false;
  bool m_started = false;
  bool m_stopped = false;
  bool m_finished = false;
  size_t m_target = 0;
};

}  // namespace engine
