#pragma once
// A triangle-mesh collider. As a static collider it is the exact mesh; with `convex`
// set (needed on dynamic bodies) it is the convex hull of the vertices.

#include <cstdint>
#include <vector>

#include "platform/physics/collider.h"

namespace engine {

class MeshCollider : public Collider {
  ENGINE_COMPONENT(MeshCollider)
 public:
  // Three indices per triangle into `vertices` (object local, unscaled).
  void setMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
  const std::vector<Vec3>& vertices() const noexcept { return m_vertices; }
  const std::vector<uint32_t>& indices() const noexcept { return m_indices; }
  bool convex() const noexcept { return m_convex; }
  void setConvex(bool convex);

  detail::ShapePtr makeShape(const Vec3& scale) const override;

 private:
  std::vector<Vec3> m_vertices;
  std::vector<uint32_t> m_indices;
  bool m_convex = false;
};

}  // namespace engine
