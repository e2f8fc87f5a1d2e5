#include "platform/physics/height_field_collider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "platform/physics/bullet_bridge.h"

namespace engine {

namespace {

// Bullet's height field, with a quick look at the heights before its triangle walk: a
// box that no cell's heights reach (a vehicle's chassis riding above the ground on its
// suspension) gets no triangle from Bullet's walk either, which costs a few vertex
// builds per cell, so the walk is left out. Wherever any cell reaches into the box, or
// near the field's edges, Bullet's own walk runs unchanged.
class CulledHeightField final : public btHeightfieldTerrainShape {
 public:
  CulledHeightField(int columns, int rows, const float* heights, float minHeight, float maxHeight)
      : btHeightfieldTerrainShape(columns, rows, heights, minHeight, maxHeight, 1, false), m_heights(heights) {}

  void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                           const btVector3& aabbMax) const override {
    if (!reachesInto(aabbMin, aabbMax)) return;
    btHeightfieldTerrainShape::processAllTriangles(callback, aabbMin, aabbMax);
  }

 private:
  // Whether any cell around the box's footprint spans heights that meet the box's
  // vertical span. Covers more cells than Bullet's walk does, never fewer; the heights are
  // mapped into the shape's frame the way Bullet maps its vertices, which keeps their
  // order, so a cell found wholly above or below the box holds no triangle Bullet would
  // hand on.
  bool reachesInto(const btVector3& aabbMin, const btVector3& aabbMax) const {
    const btScalar scaleY = m_localScaling.y();
    if (!(scaleY > 0) || !(m_localScaling.x() > 0) || !(m_localScaling.z() > 0)) return true;
    const btVector3 toGrid(1.f / m_localScaling[0], 1.f / m_localScaling[1], 1.f / m_localScaling[2]);
    const btVector3 lo = aabbMin * toGrid + m_localOrigin;  // grid units, as Bullet's walk takes them
    const btVector3 hi = aabbMax * toGrid + m_localOrigin;
    const int last = m_heightStickWidth - 1, lastRow = m_heightStickLength - 1;
    if (!(lo.x() >= 1 && lo.z() >= 1 && hi.x() <= static_cast<btScalar>(last - 1) &&
          hi.z() <= static_cast<btScalar>(lastRow - 1)))
      return true;  // at or past an edge Bullet clamps onto the border cells
    const int x0 = std::max(static_cast<int>(std::floor(lo.x())) - 1, 0);
    const int x1 = std::min(static_cast<int>(std::ceil(hi.x())) + 1, last);
    const int z0 = std::max(static_cast<int>(std::floor(lo.z())) - 1, 0);
    const int z1 = std::min(static_cast<int>(std::ceil(hi.z())) + 1, lastRow);
    const btScalar originY = m_localOrigin.y();
    const btScalar bottom = aabbMin.y(), top = aabbMax.y();
    const size_t stride = static_cast<size_t>(m_heightStickWidth);
    auto shapeY = [&](const float* p) { return (*p - originY) * scaleY; };
    for (int z = z0; z < z1; ++z) {
      const float* row = m_heights + static_cast<size_t>(z) * stride;
      for (int x = x0; x < x1; ++x) {
        const float* corner = row + x;
        const btScalar a = shapeY(corner), b = shapeY(corner + 1), c = shapeY(corner + stride),
                       d = shapeY(corner + stride + 1);
        const btScalar low = std::min(std::min(a, b), std::min(c, d));
        const btScalar high = std::max(std::max(a, b), std::max(c, d));
        if (!(low > top || high < bottom)) return true;
      }
    }
    return false;
  }

  const float* m_heights;
};

}  // namespace

void HeightFieldCollider::setHeights(int columns, int rows, float cellSize, std::vector<float> heights) {
  m_columns = columns;
  m_rows = rows;
  m_cellSize = cellSize > 0 ? cellSize : 1.0f;
  m_heights = std::move(heights);
  shapeChanged();
}

bool HeightFieldCollider::valid() const noexcept {
  return m_columns >= 2 && m_rows >= 2 &&
         m_heights.size() == static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows);
}

float HeightFieldCollider::heightAtLocal(float x, float z) const {
  if (!valid()) return 0;
  const float gx = std::clamp(x / m_cellSize, 0.0f, static_cast<float>(m_columns - 1));
  const float gz = std::clamp(z / m_cellSize, 0.0f, static_cast<float>(m_rows - 1));
  const int c = std::min(static_cast<int>(gx), m_columns - 2);
  const int r = std::min(static_cast<int>(gz), m_rows - 2);
  const float u = gx - static_cast<float>(c);
  const float v = gz - static_cast<float>(r);
  auto h = [&](int dc, int dr) { return m_heights[static_cast<size_t>(r + dr) * m_columns + (c + dc)]; };
  // Each cell is split along the diagonal from (c, r + 1) to (c + 1, r), as the
  // physics shape triangulates it.
  if (u + v <= 1.0f) return h(0, 0) + u * (h(1, 0) - h(0, 0)) + v * (h(0, 1) - h(0, 0));
  return h(1, 1) + (1.0f - u) * (h(0, 1) - h(1, 1)) + (1.0f - v) * (h(1, 0) - h(1, 1));
}

detail::ShapePtr HeightFieldCollider::makeShape(const Vec3& scale) const {
  auto data = detail::makeShapeData();
  if (!valid()) {
    data->shape = std::make_unique<btEmptyShape>();
    return data;
  }
  data->heights = m_heights;
  auto [lo, hi] = std::minmax_element(data->heights.begin(), data->heights.end());
  const float minH = *lo;
  const float maxH = std::max(*hi, minH + 0.01f);
  auto shape = std::make_unique<CulledHeightField>(m_columns, m_rows, data->heights.data(), minH, maxH);
  shape->setLocalScaling(btVector3(m_cellSize * scale.x, scale.y, m_cellSize * scale.z));
  shape->buildAccelerator();
  data->shape = std::move(shape);
  // Bullet centres the field on its bounds; put the grid's corner back at the origin.
  data->localOffset = Vec3(static_cast<float>(m_columns - 1) * m_cellSize * 0.5f, (minH + maxH) * 0.5f,
                           static_cast<float>(m_rows - 1) * m_cellSize * 0.5f);
  return data;
}

}  // namespace engine
