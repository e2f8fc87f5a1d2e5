/*
 * Turns full edge lengths and the object's scale into half extents, for both the Bullet box and
 * the point test.
 */
#include "platform/physics/box_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_bridge.h"

namespace engine {

void BoxCollider::setSize(const Vec3& size) {
  m_size = glm::abs(size);
  shapeChanged();
}

detail::ShapePtr BoxCollider::makeShape(const Vec3& scale) const {
  auto data = detail::makeShapeData();
  // The floor gives a box with a zero edge a thickness of 0.002.
  const Vec3 half = glm::max(m_size * scale * 0.5f, Vec3(1e-3f));
  auto box = std::make_unique<btBoxShape>(toBt(half));
  // Bullet keeps the margin inside the box; a thin box needs a thinner margin.
  const float minHalf = std::min({half.x, half.y, half.z});
  // A 0.1 edge at scale 1 has half extent 0.05, so the margin becomes 0.025.
  if (minHalf < 0.08f) box->setMargin(minHalf * 0.5f);
  data->shape = std::move(box);
  return data;
}

bool BoxCollider::containsLocalPoint(const Vec3& local, const Vec3& scale) const {
  const Vec3 half = m_size * scale * 0.5f;
  return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z;
}

}  // namespace engine
