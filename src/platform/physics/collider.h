#pragma once
// Base of every collider component, and the impact record handed to onImpact.
//
// A collider belongs to the nearest enabled rigid body on its own object or an
// ancestor; without one it is static. A trigger volume reports overlaps instead of
// pushing bodies apart. Shape parameters live in the concrete collider types.

#include <memory>

#include "platform/math/math.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/component.h"

namespace engine {

class PhysicsWorld;
class RigidBody;

namespace detail {
struct ShapeData;
struct ShapeDataDeleter {
  void operator()(ShapeData* shape) const noexcept;
};
using ShapePtr = std::unique_ptr<ShapeData, ShapeDataDeleter>;
struct ColliderRecord;
}  // namespace detail

// The start of contact between two solid colliders, as seen from one side.
struct Impact {
  Collider* collider = nullptr;             // this side's collider
  Collider* otherCollider = nullptr;        // the other side's collider
  SceneObject* otherObject = nullptr;       // the other rigid body's object, else the other collider's
  SceneObject* otherColliderObject = nullptr;  // the other collider's own object
  RigidBody* otherBody = nullptr;           // the other rigid body, or null for a static collider
  Vec3 point{0, 0, 0};                      // world contact point
  Vec3 normal{0, 1, 0};                     // unit world normal, pointing from the other side towards this one
  // Velocity of this side minus that of the other, at the contact point, just before
  // the step that found the contact (m/s). Its length is the closing speed of the hit.
  Vec3 relativeVelocity{0, 0, 0};
};

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const noexcept { return m_trigger; }
  void setTrigger(bool trigger);
  // Offset of the shape's centre in the object's local frame (scaled with it).
  const Vec3& center() const noexcept { return m_center; }
  void setCenter(const Vec3& center);
  // Contact friction and bounciness (combined by product with the other side's).
  float friction() const noexcept { return m_friction; }
  void setFriction(float friction);
  float restitution() const noexcept { return m_restitution; }
  void setRestitution(float restitution);

  // The rigid body this collider moves with, or null while static or outside the world.
  RigidBody* attachedBody() const noexcept;
  // Whether the collider is part of the physics world right now.
  bool inPhysicsWorld() const noexcept { return m_record != nullptr; }
  // Whether a world point lies inside the shape (solid primitives only; meshes and
  // height fields contain nothing). Line casts skip colliders that contain their start.
  bool containsPoint(const Vec3& worldPoint) const;

  // Builds the shape with the object's scale baked in (used by the physics world).
  virtual detail::ShapePtr makeShape(const Vec3& scale) const = 0;

 protected:
  Collider() = default;
  void onEnabled() noexcept final;
  void onDisabled() noexcept final;
  void onRemoved() noexcept final;
  // Concrete colliders call this when a shape parameter changes.
  void shapeChanged();
  // Point in the collider's own frame (object frame, unscaled, centre removed).
  virtual bool containsLocalPoint(const Vec3& /*local*/, const Vec3& /*scale*/) const { return false; }
  // Whether the shape has an inside at all; the others skip the point's transform.
  virtual bool solid() const noexcept { return false; }

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorld::Impl;
  PhysicsWorld* m_world = nullptr;
  detail::ColliderRecord* m_record = nullptr;
  Vec3 m_center{0, 0, 0};
  float m_friction = 0.6f;
  float m_restitution = 0.0f;
  bool m_trigger = false;
};

}  // namespace engine
