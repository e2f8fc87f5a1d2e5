/*
 * Works out a renderer's world box, picks its mesh by distance and merges its pixel counts, and
 * keeps the graphics list of enabled renderers in step with the component's state.
 */
#include "platform/render/mesh_renderer.h"

#include <cmath>

#include "platform/render/graphics.h"
#include "platform/scene/engine.h"
#include "platform/scene/transform.h"

namespace engine {

Bounds MeshRenderer::worldBounds() const {
  if (!mesh) return {transform().position(), transform().position()};
  const Transform& t = transform();
  const Bounds& from = mesh->bounds;
  // The mesh's box is compared as well as the pose, since the mesh can be swapped while the object
  // stands still.
  if (t.worldStamp() == m_boundsStamp && from.min == m_boundsFrom.min && from.max == m_boundsFrom.max)
    return m_worldBounds;
  const Mat4 m = t.localToWorld();
  const Vec3 c = Vec3(m * Vec4(from.center(), 1));
  const Vec3 e = from.extents();
  // Extent of a transformed box: sum of the absolute axis contributions.
  Vec3 r{0};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i] += std::abs(m[j][i]) * e[j];
  m_worldBounds = {c - r, c + r};
  m_boundsFrom = from;
  m_boundsStamp = t.worldStamp();  // read after localToWorld(), which keeps the matrix
  return m_worldBounds;
}

const MeshPtr& MeshRenderer::meshAt(float distance, float detailScale) const {
  const MeshPtr* chosen = &mesh;
  // The last match wins, hence the increasing order. With levels at 50 and 100 and scale 2,
  // distance 120 passes 100 but not 200 and takes the first.
  for (const Lod& l : lods)
    if (l.mesh && distance >= l.distance * detailScale) chosen = &l.mesh;
  return *chosen;
}

void MeshRenderer::reportPixelCount(uint64_t frame, bool anyShown) noexcept {
  if (m_pixelCount.frame == frame) {
    m_pixelCount.anyShown = m_pixelCount.anyShown || anyShown;
    return;
  }
  m_pixelCount = {frame, anyShown};
}

void MeshRenderer::onEnabled() noexcept { graphics(engine()).addEnabledRenderer(*this); }
void MeshRenderer::onDisabled() noexcept { graphics(engine()).removeEnabledRenderer(*this); }
void MeshRenderer::onRemoved() noexcept { graphics(engine()).removeEnabledRenderer(*this); }

}  // namespace engine
