#pragma once
// Triangle meshes and the generators for the game's primitives: box, plane, sphere,
// cylinder, cone and height-field terrain coloured by height and slope.
//
// Front faces: for a triangle (a, b, c), (b - a) x (c - a) points out of the surface.
// Meshes are shared (std::shared_ptr<const Mesh>) by every renderer that shows them
// and freed with the last one; the GL backend keeps one GPU copy per mesh.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.h"

namespace engine {

using Color = Vec4;

struct Bounds {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 extents() const { return (max - min) * 0.5f; }
};

class Mesh {
 public:
  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;   // one per position
  std::vector<Color> colors;   // one per position, or empty for white
  std::vector<Vec2> uvs;       // one per position, or empty
  std::vector<uint32_t> indices;  // three per triangle
  Bounds bounds;

  size_t triangleCount() const noexcept { return indices.size() / 3; }
  void recalculateBounds();
  // Smooth normals: each vertex takes the area-weighted normal of its triangles.
  void recalculateNormals();
};

using MeshPtr = std::shared_ptr<const Mesh>;

// Centred on the origin, flat-shaded faces.
MeshPtr makeBoxMesh(Vec3 size = {1, 1, 1});
// In the XZ plane facing +Y, centred on the origin; `segments` quads along each side.
MeshPtr makePlaneMesh(Vec2 size = {10, 10}, int segments = 1);
// The same with its own count of quads along x and along z.
MeshPtr makePlaneMesh(Vec2 size, int segmentsX, int segmentsZ);
// Centred on the origin, smooth.
MeshPtr makeSphereMesh(float radius = 0.5f, int segments = 24, int rings = 16);
// Along Y from -height/2 to +height/2, smooth sides and flat caps.
MeshPtr makeCylinderMesh(float radius = 0.5f, float height = 2, int segments = 20);
// Base disc at y = 0, tip at y = height.
MeshPtr makeConeMesh(float radius = 0.5f, float height = 1, int segments = 20);

// Heights on a regular grid: heights[z * columns + x] is the height at (x, z) * cellSize.
struct HeightField {
  int columns = 0;
  int rows = 0;
  float cellSize = 1;
  std::vector<float> heights;

  float at(int x, int z) const;  // clamped to the grid
  // Bilinear height at a point of the XZ plane (grid origin at 0, 0).
  float sample(float worldX, float worldZ) const;
  Vec3 normalAt(int x, int z) const;
};

// Vertex colours of a terrain: flat ground by height (low to high), steep ground as rock.
struct TerrainPalette {
  Color low{0.36f, 0.55f, 0.24f, 1};    // valleys (grass, sand)
  Color high{0.55f, 0.62f, 0.33f, 1};   // hill tops
  Color peak{0.93f, 0.95f, 0.98f, 1};   // above peakHeight (snow); same as high to disable
  Color steep{0.47f, 0.43f, 0.39f, 1};  // slopes steeper than steepSlopeDeg (rock)
  float lowHeight = 0;
  float highHeight = 20;
  float peakHeight = 1e9f;
  float steepSlopeDeg = 32;
  float variation = 0.06f;  // per-vertex brightness noise, 0 for none
};

struct TerrainMeshOptions {
  int x0 = 0, z0 = 0;            // first cell
  int cellsX = -1, cellsZ = -1;  // cells along each axis; -1 runs to the field's edge
  int step = 1;                  // vertex spacing in cells: 2 or 4 make coarser copies for far away
  float skirtDepth = 0;          // metres; > 0 hangs a strip below the edges that hides the
                                 // cracks between chunks of different steps
  bool fineEdges = false;        // with step > 1, the boundary keeps the vertex of every cell,
                                 // so the chunk meets a neighbour of any step without a crack
                                 // or a skirt
  float uvTile = 8;              // UVs are world units divided by this
};

// The field, or a rectangle of its cells, as one mesh. Vertex positions are in field
// space, so chunks line up with each other and with the whole.
MeshPtr makeTerrainMesh(const HeightField& field, const TerrainPalette& palette, const TerrainMeshOptions& options);
MeshPtr makeTerrainMesh(const HeightField& field, const TerrainPalette& palette, float uvTile = 8);
MeshPtr makeTerrainMesh(const HeightField& field, const TerrainPalette& palette, int x0, int z0, int cellsX,
                        int cellsZ, float uvTile = 8);

}  // namespace engine
