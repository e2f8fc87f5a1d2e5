/*
 * While moving, each frame turns speed times delta time into a distance and spends it leg by leg,
 * carrying what is left at a waypoint into the next leg. advance() picks the next target or ends
 * the path, and face() turns the object along the frame's summed travel. play() sets up the start
 * once, so later calls only resume.
 */
#include "platform/path/path_follower.h"

#include <cmath>

#include "platform/scene/engine.h"

namespace engine {

// World positions win when both lists are filled; point() makes the same choice, so an index below
// count() fits the list in use.
size_t PathFollower::count() const { return waypoints.empty() ? waypointObjects.size() : waypoints.size(); }

Vec3 PathFollower::point(size_t i) const {
  if (!waypoints.empty()) return waypoints[i];
  const SceneObject* o = waypointObjects[i].get();
  // A marker that is gone is skipped over by standing on the follower's spot.
  return o ? o->transform().position() : transform().position();
}

void PathFollower::play() {
  if (m_stopped) return;
  if (!m_started) {
    m_started = true;
    m_finished = false;
    m_target = 0;
    if (startAtFirstWaypoint && count() > 0) {
      transform().setPosition(point(0));
      m_target = count() > 1 ? 1 : 0;
      if (count() > 1 && faceTravelDirection) face(point(1) - point(0), 0);
    }
  }
  m_playing = true;
}

void PathFollower::stopForGood() noexcept {
  m_stopped = true;
  m_playing = false;
}

void PathFollower::onFirstFrame() noexcept {
  if (playOnStart) play();
}

void PathFollower::advance() {
  if (m_target + 1 < count()) {
    ++m_target;
  } else if (loop == PathLoop::Loop) {
    m_target = 0;
  } else {
    m_finished = true;
    m_playing = false;
    if (onFinished) onFinished();
  }
}

void PathFollower::face(const Vec3& direction, float dt) {
  Vec3 d = direction;
  if (keepUpright) d.y = 0;
  // Purely vertical travel with keepUpright leaves a zero vector, which has no direction to
  // normalize, so the rotation stays.
  if (glm::length(d) < 1e-5f) return;
  const Quat aim = lookRotation(glm::normalize(d), WorldUp);
  Transform& t = transform();
  if (turnSharpness <= 0 || dt <= 0) {
    t.setRotation(aim);
    return;
  }
  // The exponential evens out frame rates: at sharpness 8 one 1/30 s step covers about 23% of the
  // angle, as do two 1/60 s steps.
  t.setRotation(glm::slerp(t.rotation(), aim, 1.0f - std::exp(-turnSharpness * dt)));
}

void PathFollower::onUpdate() noexcept {
  if (!isMoving() || count() == 0 || speed <= 0) return;
  const float dt = engine().time().deltaTime();
  float remaining = speed * dt;
  Vec3 pos = transform().position();
  Vec3 travelled(0);
  // A long frame may pass several waypoints; a bounded number of legs per frame keeps
  // a path of coincident points from spinning here.
  for (size_t legs = 0; remaining > 0 && legs <= count() && isMoving(); ++legs) {
    const Vec3 to = point(m_target) - pos;
    const float d = glm::length(to);
    if (d <= remaining) {
      pos += to;
      travelled += to;
      remaining -= d;
      advance();
    } else {
      // Here d exceeds remaining, which is above zero, so the division never meets zero.
      const Vec3 step = to / d * remaining;
      pos += step;
      travelled += step;
      remaining = 0;
    }
  }
  transform().setPosition(pos);
  if (faceTravelDirection) face(travelled, dt);
}

}  // namespace engine
