#include "platform/vehicle/follow_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/rigid_body.h"
#include "platform/physics/view_clearance.h"
#include "platform/scene/engine.h"

namespace engine {

namespace {
constexpr int SearchEveryFrames = 15;

float follow(float sharpness, float dt) { return 1.0f - std::exp(-sharpness * dt); }
}  // namespace

SceneObject* FollowCamera::findTarget() {
  if (SceneObject* t = target.get()) return t;
  if (m_searchCooldown-- > 0) return nullptr;
  m_searchCooldown = SearchEveryFrames;
  if (SceneObject* t = autoTarget()) {
    target = t;
    m_snap = true;
  }
  return target.get();
}

const RigidBody* FollowCamera::bodyOf(SceneObject& target) {
  if (const RigidBody* b = m_body.get(); b && &b->object() == &target) return b;
  RigidBody* b = target.getComponent<RigidBody>();
  m_body = b;
  return b;
}

void FollowCamera::onLateUpdate() noexcept {
  SceneObject* t = findTarget();
  if (!t) return;
  const Transform& tt = t->transform();
  Vec3 forward = tt.forward();
  forward.y = 0;
  // A target pointing straight up or down keeps the last heading.
  if (glm::length(forward) > 1e-3f) m_heading = glm::normalize(forward);
  const Vec3 pivot = tt.position() + WorldUp * lookHeight;
  const Vec3 wanted = tt.position() - m_heading * distance + WorldUp * height;

  Transform& self = transform();
  const float dt = engine().time().deltaTime();
  Vec3 pos = m_snap ? wanted : self.position() + (wanted - self.position()) * follow(followSharpness, dt);
  // Pushed back out along its own bearing from the target, so it gives way as the target
  // comes at it, with no jump; walls and the ground below still have the last word.
  Vec3 across = pos - tt.position();
  across.y = 0;
  const float apart = glm::length(across);
  const float nearest = std::min(minDistance, distance);
  if (apart < nearest) pos += (apart > 1e-4f ? across / apart : -m_heading) * (nearest - apart);
  if (!m_physics) m_physics = PhysicsWorld::find(engine());
  if (PhysicsWorld* physics = m_physics) {
    ViewClearance o;
    o.clearance = clearance;
    o.groundClearance = groundClearance;
    o.layerMask = collisionMask;
    o.ignore = bodyOf(*t);
    pos = clearViewPosition(*physics, pivot, pos, o);
  }
  const Vec3 look = pivot - pos;
  Quat rot = self.rotation();
  if (glm::length(look) > 1e-3f) {
    const Quat aim = lookRotation(glm::normalize(look), WorldUp);
    rot = m_snap ? aim : glm::slerp(rot, aim, follow(turnSharpness, dt));
  }
  self.setPositionAndRotation(pos, rot);
  m_snap = false;
}

}  // namespace engine
