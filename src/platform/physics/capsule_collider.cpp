/*
 * Reduces radius, total height and scale to a scaled radius and a half segment, which both the
 * Bullet shape and the point test use, so the two agree on the capsule's size.
 */
#include "platform/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_bridge.h"

namespace engine {

void CapsuleCollider::setRadius(float radius) {
  m_radius = std::abs(radius);
  shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
  m_height = std::abs(height);
  shapeChanged();
}

void CapsuleCollider::setAxis(CapsuleAxis axis) {
  m_axis = axis;
  shapeChanged();
}

// The larger cross scale sets the radius, keeping the section round. Radius 0.5 and height 2 along
// Y at scale (1, 2, 3) give radius 1.5 and half segment 2 - 1.5 = 0.5. A height below twice the
// radius leaves a sphere.
void CapsuleCollider::scaledSize(const Vec3& scale, float& radius, float& halfSegment) const {
  const int a = static_cast<int>(m_axis);
  const float along = scale[a];
  const float across = std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
  radius = std::max(m_radius * across, 1e-3f);
  halfSegment = std::max(m_height * along * 0.5f - radius, 0.0f);
}

detail::ShapePtr CapsuleCollider::makeShape(const Vec3& scale) const {
  auto data = detail::makeShapeData();
  float radius = 0, halfSegment = 0;
  scaledSize(scale, radius, halfSegment);
  // Bullet takes the distance between the cap centres, not the total height.
  switch (m_axis) {
    case CapsuleAxis::X: data->shape = std::make_unique<btCapsuleShapeX>(radius, 2 * halfSegment); break;
    case CapsuleAxis::Y: data->shape = std::make_unique<btCapsuleShape>(radius, 2 * halfSegment); break;
    case CapsuleAxis::Z: data->shape = std::make_unique<btCapsuleShapeZ>(radius, 2 * halfSegment); break;
  }
  return data;
}

bool CapsuleCollider::containsLocalPoint(const Vec3& local, const Vec3& scale) const {
  float radius = 0, halfSegment = 0;
  scaledSize(scale, radius, halfSegment);
  const int a = static_cast<int>(m_axis);
  Vec3 nearest(0);
  // A point is inside when it lies within one radius of the closest point on the segment.
  nearest[a] = std::clamp(local[a], -halfSegment, halfSegment);
  const Vec3 d = local - nearest;
  return glm::dot(d, d) <= radius * radius;
}

}  // namespace engine
