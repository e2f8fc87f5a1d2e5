#include "platform/physics/height_field_collider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "platform/physics/bullet_bridge.h"

namespace engine {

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
  auto shape = std::make_unique<btHeightfieldTerrainShape>(m_columns, m_rows, data->heights.data(), minH, maxH, 1,
                                                           false);
  shape->setLocalScaling(btVector3(m_cellSize * scale.x, scale.y, m_cellSize * scale.z));
  shape->buildAccelerator();
  data->shape = std::move(shape);
  // Bullet centres the field on its bounds; put the grid's corner back at the origin.
  data->localOffset = Vec3(static_cast<float>(m_columns - 1) * m_cellSize * 0.5f, (minH + maxH) * 0.5f,
                           static_cast<float>(m_rows - 1) * m_cellSize * 0.5f);
  return data;
}

}  // namespace engine
