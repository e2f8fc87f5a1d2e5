/*
 * Passes settings, velocities and forces from a component to its Bullet body. Enabling looks up
 * the engine's physics world and attaches to it; disabling, removal and destruction detach again.
 * Settings are stored here first, then reported through one shared function. Velocities fall back
 * to stored fields while no Bullet body exists, but forces and impulses given then are dropped.
 */
#include "platform/physics/rigid_body.h"

#include "platform/physics/bullet_bridge.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"

namespace engine {

RigidBody::~RigidBody() {
  if (m_world) m_world->detach(*this);
}

void RigidBody::onEnabled() noexcept {
  m_world = PhysicsWorld::find(engine());
  if (!m_world) {
    engine().log().error("physics: no physics world; rigid body on " + object().textForm() + " is ignored");
    return;
  }
  m_world->attach(*this);
}

void RigidBody::onDisabled() noexcept {
  if (m_world) m_world->detach(*this);
}

void RigidBody::onRemoved() noexcept {
  if (m_world) m_world->detach(*this);
}

void RigidBody::paramsChanged() {
  // Without a record the new value just stays in its field.
  if (m_world && m_record) m_world->bodyChanged(*this);
}

void RigidBody::setMass(float kg) {
  // Bullet treats zero mass as static, so a floor keeps the body dynamic. NaN fails the comparison
  // and gets the floor too.
  m_mass = kg > 1e-4f ? kg : 1e-4f;
  paramsChanged();
}

void RigidBody::setKinematic(bool kinematic) {
  // Repeating the current value stops here, so calling this every frame does not disturb the body
  // in the world.
  if (m_kinematic == kinematic) return;
  m_kinematic = kinematic;
  paramsChanged();
}

void RigidBody::setFreezeRotation(bool freeze) {
  if (m_freezeRotation == freeze) return;
  m_freezeRotation = freeze;
  paramsChanged();
}

void RigidBody::setUseGravity(bool use) {
  if (m_useGravity == use) return;
  m_useGravity = use;
  paramsChanged();
}

void RigidBody::setLinearDamping(float damping) {
  m_linearDamping = damping < 0 ? 0 : (damping > 1 ? 1 : damping);
  paramsChanged();
}

void RigidBody::setAngularDamping(float damping) {
  m_angularDamping = damping < 0 ? 0 : (damping > 1 ? 1 : damping);
  paramsChanged();
}

void RigidBody::setCenterOfMass(const Vec3& local) {
  m_centerOfMass = local;
  paramsChanged();
}

Vec3 RigidBody::velocity() const {
  if (btRigidBody* b = bulletBody(*this)) return fromBt(b->getLinearVelocity());
  return m_velocity;
}

void RigidBody::setVelocity(const Vec3& v) {
  // Stored even without a Bullet body, so velocity() can return it.
  m_velocity = v;
  if (btRigidBody* b = bulletBody(*this)) b->setLinearVelocity(toBt(v));
}

Vec3 RigidBody::angularVelocity() const {
  if (btRigidBody* b = bulletBody(*this)) return fromBt(b->getAngularVelocity());
  return m_angularVelocity;
}

void RigidBody::setAngularVelocity(const Vec3& w) {
  m_angularVelocity = w;
  if (btRigidBody* b = bulletBody(*this)) b->setAngularVelocity(toBt(w));
}

// Linear velocity plus spin crossed with the offset from the centre of mass: 2 rad/s about y, 3 m
// out along x, adds -6 m/s along z.
Vec3 RigidBody::velocityAtPoint(const Vec3& worldPoint) const {
  if (btRigidBody* b = bulletBody(*this))
    return fromBt(b->getVelocityInLocalPoint(toBt(worldPoint) - b->getCenterOfMassPosition()));
  return m_velocity;
}

void RigidBody::addForce(const Vec3& newtons) {
  if (btRigidBody* b = bulletBody(*this)) b->applyCentralForce(toBt(newtons));
}

void RigidBody::addForceAtPosition(const Vec3& newtons, const Vec3& worldPoint) {
  // Bullet wants the offset from the centre of mass in world axes; a raw world point would give
  // torque that grows with distance from the origin.
  if (btRigidBody* b = bulletBody(*this)) b->applyForce(toBt(newtons), toBt(worldPoint) - b->getCenterOfMassPosition());
}

void RigidBody::addTorque(const Vec3& newtonMetres) {
  if (btRigidBody* b = bulletBody(*this)) b->applyTorque(toBt(newtonMetres));
}

void RigidBody::addImpulse(const Vec3& newtonSeconds) {
  if (btRigidBody* b = bulletBody(*this)) b->applyCentralImpulse(toBt(newtonSeconds));
}

}  // namespace engine
