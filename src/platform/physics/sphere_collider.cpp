/*
 * Sizes a Bullet sphere and a point-inside test from the same product, radius times largest scale
 * component.
 */
#include "platform/physics/sphere_collider.h"

#include <algorithm>

#include "platform/physics/bullet_bridge.h"

namespace engine {

namespace {
float largest(const Vec3& v) { return std::max({v.x, v.y, v.z}); }
}  // namespace

void SphereCollider::setRadius(float radius) {
  m_radius = radius < 0 ? -radius : radius;
  shapeChanged();
}

detail::ShapePtr SphereCollider::makeShape(const Vec3& scale) const {
  auto data = detail::makeShapeData();
  // Radius 0.5 at scale (1, 3, 2) gives 1.5; the floor keeps a zero radius or scale from making an
  // empty sphere.
  data->shape = std::make_unique<btSphereShape>(std::max(m_radius * largest(scale), 1e-3f));
  return data;
}

bool SphereCollider::containsLocalPoint(const Vec3& local, const Vec3& scale) const {
  const float r = m_radius * largest(scale);
  return glm::dot(local, local) <= r * r;
}

}  // namespace engine
