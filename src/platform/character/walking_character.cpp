/*
 * Turns stored move input into the motion of a rigid body. Each update turns the transform first,
 * then tests for ground under the feet, and only then sets the velocity, so walking follows the
 * new heading. Input stays in force until it is set again or the component is disabled.
 */
#include "platform/character/walking_character.h"

#include <algorithm>

#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/engine.h"

namespace engine {

WalkingCharacter& WalkingCharacter::create(SceneObject& object, float heightM, float radiusM) {
  auto& body = object.addComponent<RigidBody>();
  body.setMass(70);
  body.setFreezeRotation(true);
  auto& capsule = object.addComponent<CapsuleCollider>(radiusM, heightM);
  // Half the height lifts the centre, so a 1.8 m capsule spans 0 to 1.8 above the origin.
  capsule.setCenter({0, heightM * 0.5f, 0});
  capsule.setFriction(0.0f);  // walking is driven by velocity; friction would only drag on walls
  return object.addComponent<WalkingCharacter>();
}

void WalkingCharacter::setMoveInput(float forward, float turn) noexcept {
  m_forward = std::clamp(forward, -1.0f, 1.0f);
  m_turn = std::clamp(turn, -1.0f, 1.0f);
}

// Clears the input so that enabling again does not resume an old walk, and keeps the vertical
// speed so a fall carries on.
void WalkingCharacter::onDisabled() noexcept {
  m_forward = m_turn = 0;
  if (RigidBody* b = m_body.get()) {
    const Vec3 v = b->velocity();
    b->setVelocity({0, v.y, 0});
  }
}

void WalkingCharacter::onUpdate() noexcept {
  if (!m_body) m_body = object().getComponent<RigidBody>();
  RigidBody* body = m_body.get();
  if (!body) return;
  const float dt = engine().time().deltaTime();
  Transform& t = transform();
  if (m_turn != 0) t.setRotation(angleAxis(m_turn * turnSpeedDegPerSec * dt, WorldUp) * t.rotation());

  const Vec3 feet = t.position();
  m_grounded = false;
  if (PhysicsWorld* physics = PhysicsWorld::find(engine()))
    m_grounded = physics->lineCast(feet + WorldUp * 0.3f, feet - WorldUp * 0.15f, AllLayers, body).has_value();

  // Flattening and normalising again keeps the pace independent of pitch; a heading that is almost
  // vertical is left short, since normalising a zero vector would give NaN.
  Vec3 ahead = t.forward();
  ahead.y = 0;
  if (glm::length(ahead) > 1e-4f) ahead = glm::normalize(ahead);
  const float speed = m_forward >= 0 ? m_forward * walkSpeed : m_forward * backwardSpeed;
  const Vec3 v = body->velocity();
  // On the ground the walk sets the pace; in the air the character keeps its momentum.
  if (m_grounded) body->setVelocity(ahead * speed + Vec3(0, v.y, 0));
}

}  // namespace engine
