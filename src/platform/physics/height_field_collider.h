#pragma once
// A height-field collider for terrain: a grid of heights over the object's local XZ
// plane. Sample (column, row) sits at local (column * cellSize, height, row * cellSize),
// so the grid's corner is at the object's origin.

#include <vector>

#include "platform/physics/collider.h"

namespace engine {

class HeightFieldCollider : public Collider {
  ENGINE_COMPONENT(HeightFieldCollider)
 public:
  // `heights` holds columns x rows samples, row by row (index row * columns + column).
  // Fewer than 2 x 2 samples, or a count that does not match, gives an empty shape.
  void setHeights(int columns, int rows, float cellSize, std::vector<float> heights);

  int columns() const noexcept { return m_columns; }
  int rows() const noexcept { return m_rows; }
  float cellSize() const noexcept { return m_cellSize; }
  const std::vector<float>& heights() const noexcept { return m_heights; }
  // Local surface height at local (x, z), on the same triangles the physics uses;
  // outside the grid the nearest edge is used.
  float heightAtLocal(float x, float z) const;

  detail::ShapePtr makeShape(const Vec3& scale) const override;

 private:
  bool valid() const noexcept;

  int m_columns = 0;
  int m_rows = 0;
  float m_cellSize = 1.0f;
  std::vector<float> m_heights;
};

}  // namespace engine
