#pragma once
// A rigid body: moves its object under gravity, contacts and forces. Its shape is
// made of the solid colliders on its object and descendants (down to any nested
// rigid body). A kinematic body is moved only by code and pushes dynamic ones.

#include "platform/math/math.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/component.h"

namespace engine {

class PhysicsWorld;
namespace detail {
struct BodyRecord;
}

class RigidBody : public Component {
  ENGINE_COMPONENT(RigidBody)
 public:
  ~RigidBody() override;

  float mass() const noexcept { return m_mass; }  // kg, above 0
  void setMass(float kg);
  bool isKinematic() const noexcept { return m_kinematic; }
  void setKinematic(bool kinematic);
  // Keeps the body from rotating through contacts and forces; code may still turn it.
  bool freezeRotation() const noexcept { return m_freezeRotation; }
  void setFreezeRotation(bool freeze);
  bool useGravity() const noexcept { return m_useGravity; }
  void setUseGravity(bool use);
  // Fraction of linear / angular velocity lost per second (0..1).
  float linearDamping() const noexcept { return m_linearDamping; }
  void setLinearDamping(float damping);
  float angularDamping() const noexcept { return m_angularDamping; }
  void setAngularDamping(float damping);
  // Centre of mass in the object's local frame (unscaled).
  const Vec3& centerOfMass() const noexcept { return m_centerOfMass; }
  void setCenterOfMass(const Vec3& local);

  Vec3 velocity() const;                         // m/s, world
  void setVelocity(const Vec3& metresPerSec);
  Vec3 angularVelocity() const;                  // rad/s, world axes
  void setAngularVelocity(const Vec3& radPerSec);
  Vec3 velocityAtPoint(const Vec3& worldPoint) const;
  // Forces act during the next physics step only.
  void addForce(const Vec3& newtons);
  void addForceAtPosition(const Vec3& newtons, const Vec3& worldPoint);
  void addTorque(const Vec3& newtonMetres);
  void addImpulse(const Vec3& newtonSeconds);

  bool inPhysicsWorld() const noexcept { return m_record != nullptr; }

 protected:
  void onEnabled() noexcept override;
  void onDisabled() noexcept override;
  void onRemoved() noexcept override;

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorld::Impl;
  void paramsChanged();

  PhysicsWorld* m_world = nullptr;
  detail::BodyRecord* m_record = nullptr;
  float m_mass = 1.0f;
  float m_linearDamping = 0.0f;
  float m_angularDamping = 0.05f;
  Vec3 m_centerOfMass{0, 0, 0};
  Vec3 m_velocity{0, 0, 0};         // kept while outside the world
  Vec3 m_angularVelocity{0, 0, 0};
  bool m_kinematic = false;
  bool m_freezeRotation = false;
  bool m_useGravity = true;
};

}  // namespace engine
