#pragma once
// Position, rotation and scale of one scene object, relative to its parent.

#include <cstdint>

#include "platform/math/math.h"

namespace engine {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : m_owner(owner) {}

  // Local pose (relative to the parent; world pose for a root).
  const Vec3& localPosition() const noexcept { return m_localPosition; }
  const Quat& localRotation() const noexcept { return m_localRotation; }
  const Vec3& localScale() const noexcept { return m_localScale; }
  void setLocalPosition(const Vec3& p) noexcept;
  void setLocalRotation(const Quat& q) noexcept;
  void setLocalScale(const Vec3& s) noexcept;
  Vec3 localEulerAngles() const { return toEuler(m_localRotation); }
  void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(fromEuler(degrees)); }

  // World pose.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void setPosition(const Vec3& world);
  void setRotation(const Quat& world);
  void setPositionAndRotation(const Vec3& world, const Quat& rotation);
  Vec3 eulerAngles() const { return toEuler(rotation()); }
  void setEulerAngles(const Vec3& degrees) { setRotation(fromEuler(degrees)); }

  Vec3 forward() const { return rotation() * WorldForward; }
  Vec3 right() const { return rotation() * WorldRight; }
  Vec3 up() const { return rotation() * WorldUp; }

  // Kept from one call to the next until this pose or an ancestor's changes: a frame
  // asks for the same matrices many times (culling, cameras, physics), and most of the
  // world does not move.
  Mat4 localToWorld() const;
  Mat4 worldToLocal() const;
  Vec3 transformPoint(const Vec3& local) const;
  Vec3 inverseTransformPoint(const Vec3& world) const;

  void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }
  void rotate(const Vec3& eulerDegrees);  // about local axes
  void lookAt(const Vec3& worldTarget, const Vec3& up = WorldUp);

  // Grows whenever code sets this pose; physics uses it to tell code moves from its own.
  uint64_t version() const noexcept { return m_version; }
  // Changes whenever the world pose may have changed (this pose, an ancestor's, or the
  // parent): what a cache of anything derived from localToWorld() compares against.
  uint64_t worldStamp() const noexcept { return m_worldStamp; }

  SceneObject& object() const noexcept { return m_owner; }

 private:
  friend class SceneObject;

  // Counts the change and tells the world's pose observer when the object is watched.
  void changed() noexcept;
  // Drops the kept world matrix of this pose and of every pose below it. A pose whose
  // matrix is not kept has none kept below it either, so the walk stops there.
  void worldMoved() noexcept;

  SceneObject& m_owner;
  Vec3 m_localPosition{0, 0, 0};
  Quat m_localRotation{1, 0, 0, 0};
  Vec3 m_localScale{1, 1, 1};
  uint64_t m_version = 0;
  uint64_t m_worldStamp = 1;
  mutable bool m_worldKept = false;
  mutable Mat4 m_world{1.0f};
};

}  // namespace engine
