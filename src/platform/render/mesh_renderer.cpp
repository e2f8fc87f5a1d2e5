#include "platform/render/mesh_renderer.h"

#include <cmath>

#include "platform/render/graphics.h"
#include "platform/scene/engine.h"
#include "platform/scene/transform.h"

namespace engine {

Bounds MeshRenderer::worldBounds() const {
  if (!mesh) return {transform().position(), transform().position()};
  const Mat4 m = transform().localToWorld();
  const Vec3 c = Vec3(m * Vec4(mesh->bounds.center(), 1));
  const Vec3 e = mesh->bounds.extents();
  // Extent of a transformed box: sum of the absolute axis contributions.
  Vec3 r{0};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i] += std::abs(m[j][i]) * e[j];
  return {c - r, c + r};
}

const MeshPtr& MeshRenderer::meshAt(float distance, float detailScale) const {
  const MeshPtr* chosen = &mesh;
  for (const Lod& l : lods)
    if (l.mesh && distance >= l.distance * detailScale) chosen = &l.mesh;
  return *chosen;
}

void MeshRenderer::onEnabled() noexcept { graphics(engine()).addEnabledRenderer(*this); }
void MeshRenderer::onDisabled() noexcept { graphics(engine()).removeEnabledRenderer(*this); }
void MeshRenderer::onRemoved() noexcept { graphics(engine()).removeEnabledRenderer(*this); }

}  // namespace engine
