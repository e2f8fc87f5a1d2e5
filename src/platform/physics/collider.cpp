/*
 * Ties a collider's life to the physics world: enabling looks the world up and attaches, while
 * disabling, removal and destruction detach. Setters store their value and go through
 * shapeChanged(), which tells the world only about a collider that has a record in it.
 */
#include "platform/physics/collider.h"

#include <cmath>

#include "platform/physics/bullet_bridge.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"

namespace engine {

namespace detail {
void ShapeDataDeleter::operator()(ShapeData* shape) const noexcept { delete shape; }
}  // namespace detail

Collider::~Collider() {
  if (m_world) m_world->detach(*this);
}

void Collider::onEnabled() noexcept {
  m_world = PhysicsWorld::find(engine());
  // With no world the collider stays inert: the pointer is null, so the later hooks and
  // shapeChanged() do nothing.
  if (!m_world) {
    engine().log().error("physics: no physics world; collider on " + object().textForm() + " is ignored");
    return;
  }
  m_world->attach(*this);
}

void Collider::onDisabled() noexcept {
  if (m_world) m_world->detach(*this);
}

void Collider::onRemoved() noexcept {
  if (m_world) m_world->detach(*this);
}

void Collider::shapeChanged() {
  if (m_world && m_record) m_world->colliderChanged(*this);
}

void Collider::setTrigger(bool trigger) {
  if (m_trigger == trigger) return;
  m_trigger = trigger;
  shapeChanged();
}

void Collider::setCenter(const Vec3& center) {
  m_center = center;
  shapeChanged();
}

void Collider::setFriction(float friction) {
  m_friction = friction < 0 ? 0 : friction;
  shapeChanged();
}

void Collider::setRestitution(float restitution) {
  m_restitution = restitution < 0 ? 0 : (restitution > 1 ? 1 : restitution);
  shapeChanged();
}

bool Collider::containsPoint(const Vec3& worldPoint) const {
  if (!solid()) return false;
  const Transform& t = object().transform();
  const Vec3 scale = glm::abs(t.lossyScale());
  // Only position and rotation are undone; scale stays in the point and is applied to the centre
  // and shape instead. With the object unrotated at the origin, scale 2 and centre (0, 1, 0),
  // world point (0, 3, 0) is tested as (0, 1, 0).
  const Vec3 local = glm::inverse(t.rotation()) * (worldPoint - t.position());
  const Vec3 scaledCenter = m_center * scale;
  return containsLocalPoint(local - scaledCenter, scale);
}

}  // namespace engine
