#pragma once
// A sphere collider. A non-uniform object scale uses its largest component.

#include "platform/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
  ENGINE_COMPONENT(SphereCollider)
 public:
  SphereCollider() = default;
  explicit SphereCollider(float radius) : m_radius(radius) {}

  float radius() const noexcept { return m_radius; }
  void setRadius(float radius);

  detail::ShapePtr makeShape(const Vec3& scale) const override;

 protected:
  bool containsLocalPoint(const Vec3& local, const Vec3& scale) const override;
  bool solid() const noexcept override { return true; }

 private:
  float m_radius = 0.5f;
};

}  // namespace engine
