/*
 * Builds either a convex hull from the vertices alone or an exact triangle mesh from vertices and
 * indices, with the scale multiplied into the points. Unusable input yields an empty shape.
 */
#include "platform/physics/mesh_collider.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include "platform/physics/bullet_bridge.h"

namespace engine {

void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
  m_vertices = std::move(vertices);
  m_indices = std::move(indices);
  // Drops an incomplete last triangle: 7 indices become 6.
  m_indices.resize(m_indices.size() / 3 * 3);
  shapeChanged();
}

void MeshCollider::setConvex(bool convex) {
  if (m_convex == convex) return;
  m_convex = convex;
  shapeChanged();
}

detail::ShapePtr MeshCollider::makeShape(const Vec3& scale) const {
  auto data = detail::makeShapeData();
  // One index out of range rejects the whole triangle mesh, since Bullet would read past the
  // vertices; the hull ignores this result.
  bool indicesValid = !m_indices.empty();
  for (uint32_t i : m_indices) indicesValid = indicesValid && i < m_vertices.size();
  if (m_convex) {
    if (m_vertices.empty()) {
      data->shape = std::make_unique<btEmptyShape>();
      return data;
    }
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false puts off the bounds update for each point, so recalcLocalAabb() must follow
    // the loop.
    for (const Vec3& v : m_vertices) hull->addPoint(toBt(v * scale), false);
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    data->shape = std::move(hull);
    return data;
  }
  if (!indicesValid) {
    data->shape = std::make_unique<btEmptyShape>();
    return data;
  }
  data->vertices.reserve(m_vertices.size() * 3);
  for (const Vec3& v : m_vertices) {
    data->vertices.push_back(v.x * scale.x);
    data->vertices.push_back(v.y * scale.y);
    data->vertices.push_back(v.z * scale.z);
  }
  data->indices.assign(m_indices.begin(), m_indices.end());
  // Bullet keeps these pointers instead of copying, so both vectors must be filled before this and
  // not resized afterwards.
  auto array = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(data->indices.size() / 3), data->indices.data(), 3 * static_cast<int>(sizeof(int)),
      static_cast<int>(m_vertices.size()), data->vertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
  auto shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
  // The shape refers to the array by address; moving the unique_ptr leaves that address unchanged.
  data->mesh = std::move(array);
  data->shape = std::move(shape);
  return data;
}

}  // namespace engine
