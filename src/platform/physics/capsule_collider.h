#pragma once
// A capsule collider: a cylinder with half-sphere ends along one local axis.

#include "platform/physics/collider.h"

namespace engine {

enum class CapsuleAxis {
  X = 0,  // lies along local X
  Y = 1,  // stands along local Y (upright characters)
  Z = 2,  // lies along local Z
};

class CapsuleCollider : public Collider {
  ENGINE_COMPONENT(CapsuleCollider)
 public:
  CapsuleCollider() = default;
  CapsuleCollider(float radius, float height) : m_radius(radius), m_height(height) {}

  float radius() const noexcept { return m_radius; }
  void setRadius(float radius);
  // Total length along the axis, caps included; never less than twice the radius.
  float height() const noexcept { return m_height; }
  void setHeight(float height);
  CapsuleAxis axis() const noexcept { return m_axis; }
  void setAxis(CapsuleAxis axis);

  detail::ShapePtr makeShape(const Vec3& scale) const override;

 protected:
  bool containsLocalPoint(const Vec3& local, const Vec3& scale) const override;
  bool solid() const noexcept override { return true; }

 private:
  // Scaled radius and half length of the straight part.
  void scaledSize(const Vec3& scale, float& radius, float& halfSegment) const;

  float m_radius = 0.5f;
  float m_height = 2.0f;
  CapsuleAxis m_axis = CapsuleAxis::Y;
};

}  // namespace engine
