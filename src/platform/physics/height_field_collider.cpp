#include "platform/physics/height_field_collider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "platform/physics/bullet_bridge.h"

namespace engine {

namespace {

// Bullet's height field with a cheaper triangle walk for a box (a body's contacts with
// the ground): Bullet builds the vertices of every cell under the box's footprint and
// only then drops the triangles that lie wholly above or below it, which for a vehicle's
// chassis riding on its suspension is most of them. Here a cell whose four heights all
// lie above or all below the box is passed over before any vertex is built; every other
// cell gets Bullet's own steps, in its order, with its vertices and triangle numbers, so
// the contacts come out exactly as before. Fields set up in ways this walk does not
// cover (another up axis, flipped or alternating diagonals) keep Bullet's walk.
class CulledHeightField final : public btHeightfieldTerrainShape {
 public:
  CulledHeightField(int columns, int rows, const float* heights, float minHeight, float maxHeight)
      : btHeightfieldTerrainShape(columns, rows, heights, minHeight, maxHeight, 1, false), m_heights(heights) {
    setUserIndex(Tag);
  }

  // Marks the shape as this kind, for a check cheaper than a cast.
  static constexpr int Tag = 0x48464c44;

  void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                           const btVector3& aabbMax) const override {
    if (m_upAxis != 1 || m_flipQuadEdges || m_useDiamondSubdivision || m_useZigzagSubdivision ||
        m_flipTriangleWinding || !(m_localScaling.y() > 0)) {
      btHeightfieldTerrainShape::processAllTriangles(callback, aabbMin, aabbMax);
      return;
    }
    // The cell range exactly as Bullet's walk takes it.
    const btVector3 toGrid(1.f / m_localScaling[0], 1.f / m_localScaling[1], 1.f / m_localScaling[2]);
    const btVector3 localMin = aabbMin * toGrid + m_localOrigin;
    const btVector3 localMax = aabbMax * toGrid + m_localOrigin;
    int qMin[3], qMax[3];
    quantizeWithClamp(qMin, localMin, 0);
    quantizeWithClamp(qMax, localMax, 1);
    const int startX = std::max(qMin[0] - 1, 0), endX = std::min(qMax[0] + 1, m_heightStickWidth - 1);
    const int startJ = std::max(qMin[2] - 1, 0), endJ = std::min(qMax[2] + 1, m_heightStickLength - 1);

    const Range up(aabbMin[1], aabbMax[1]);
    const btScalar originY = m_localOrigin.y(), scaleY = m_localScaling.y();
    const size_t stride = static_cast<size_t>(m_heightStickWidth);
    for (int j = startJ; j < endJ; ++j) {
      const float* row = m_heights + static_cast<size_t>(j) * stride;
      for (int x = startX; x < endX; ++x) {
        // A vertex's height in the shape's frame, as Bullet builds it; the mapping keeps
        // the heights' order, so the cell's range is its lowest and highest corner's.
        const float* corner = row + x;
        const float low = std::min(std::min(corner[0], corner[1]), std::min(corner[stride], corner[stride + 1]));
        const float high = std::max(std::max(corner[0], corner[1]), std::max(corner[stride], corner[stride + 1]));
        if (!Range((low - originY) * scaleY, (high - originY) * scaleY).overlaps(up)) continue;
        btVector3 vertices[3];
        getVertex(x, j, vertices[0]);
        getVertex(x, j + 1, vertices[1]);
        getVertex(x + 1, j, vertices[2]);
        Range span(std::min(std::min(vertices[0][1], vertices[1][1]), vertices[2][1]),
                   std::max(std::max(vertices[0][1], vertices[1][1]), vertices[2][1]));
        if (span.overlaps(up)) callback->processTriangle(vertices, 2 * x, j);
        vertices[0] = vertices[2];
        getVertex(x + 1, j + 1, vertices[2]);
        span.min = std::min(span.min, vertices[2][1]);
        span.max = std::max(span.max, vertices[2][1]);
        if (span.overlaps(up)) callback->processTriangle(vertices, 2 * x + 1, j);
      }
    }
  }

  bool clearOf(const btVector3& from, const btVector3& to) const {
    if (m_upAxis != 1 || !(m_localScaling.x() > 0) || !(m_localScaling.y() > 0) || !(m_localScaling.z() > 0))
      return false;
    // Grid units, as Bullet's ray walk takes them; the cells it visits lie along the
    // segment's flat path, so within a cell of the rectangle around it.
    const btVector3 a = from / m_localScaling + m_localOrigin, b = to / m_localScaling + m_localOrigin;
    const btScalar loX = std::min(a.x(), b.x()), hiX = std::max(a.x(), b.x());
    const btScalar loZ = std::min(a.z(), b.z()), hiZ = std::max(a.z(), b.z());
    if (!(loX >= 1 && loZ >= 1 && hiX <= static_cast<btScalar>(m_heightStickWidth - 2) &&
          hiZ <= static_cast<btScalar>(m_heightStickLength - 2)))
      return false;  // near or past an edge (or not a number): Bullet decides
    const int x0 = static_cast<int>(std::floor(loX)) - 1, x1 = static_cast<int>(std::ceil(hiX)) + 1;
    const int z0 = static_cast<int>(std::floor(loZ)) - 1, z1 = static_cast<int>(std::ceil(hiZ)) + 1;
    // A long line is cheaper for Bullet's walk than for a look at its whole rectangle.
    constexpr int MostVertices = 100;
    if ((x1 - x0 + 1) * (z1 - z0 + 1) > MostVertices) return false;
    const btScalar bottom = std::min(from.y(), to.y()), top = std::max(from.y(), to.y());
    // A hit lies on the segment and on a triangle, give or take Bullet's edge tolerance
    // (a ten-thousandth of the triangle's size): far less than this margin.
    const btScalar margin = 0.05f + 1e-3f * (to - from).length();
    const btScalar originY = m_localOrigin.y(), scaleY = m_localScaling.y();
    const size_t stride = static_cast<size_t>(m_heightStickWidth);
    auto clear = [&](float low, float high) {
      return (high - originY) * scaleY < bottom - margin || (low - originY) * scaleY > top + margin;
    };
    // The cells at the two ends first: a line that reaches the ground (a wheel's, one
    // looking for the ground below) is told apart there, before the whole rectangle.
    for (const btVector3* end : {&a, &b}) {
      const size_t at = static_cast<size_t>(end->z()) * stride + static_cast<size_t>(end->x());
      const float c[4] = {m_heights[at], m_heights[at + 1], m_heights[at + stride], m_heights[at + stride + 1]};
      if (!clear(std::min(std::min(c[0], c[1]), std::min(c[2], c[3])), std::max(std::max(c[0], c[1]), std::max(c[2], c[3]))))
        return false;
    }
    float low = m_heights[static_cast<size_t>(z0) * stride + static_cast<size_t>(x0)];
    float high = low;
    for (int z = z0; z <= z1; ++z) {
      const float* row = m_heights + static_cast<size_t>(z) * stride;
      for (int x = x0; x <= x1; ++x) {
        low = std::min(low, row[x]);
        high = std::max(high, row[x]);
      }
    }
    return clear(low, high);
  }

 private:
  const float* m_heights;
};

}  // namespace

namespace detail {

bool heightFieldClearOf(const btCollisionShape& shape, const btVector3& fromLocal, const btVector3& toLocal) {
  if (shape.getShapeType() != TERRAIN_SHAPE_PROXYTYPE || shape.getUserIndex() != CulledHeightField::Tag) return false;
  return static_cast<const CulledHeightField&>(shape).clearOf(fromLocal, toLocal);
}

}  // namespace detail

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
