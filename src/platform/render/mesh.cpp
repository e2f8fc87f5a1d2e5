/*
 * Builds triangle meshes in memory: primitives from their sizes, terrain from a height grid. Each
 * generator appends positions, normals, UVs and indices in step, so one index reads all the arrays
 * it fills, and returns through finish(), which takes the bounds once the positions are in.
 * Terrain first lays its coarse vertices row by row; the faces, the fine edge cells and the skirt
 * then address them by that order, so nothing may be appended before them.
 */
#include "platform/render/mesh.h"

// Index:
// [Section] Mesh           bounds and normals
// [Section] Primitives     box, plane, sphere, cylinder, cone
// [Section] Height fields  sampling and normals
// [Section] Terrain        terrain meshes, coloured by height and slope, in detail levels

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

// [Section] Mesh -------------------------------------------------------------------

void Mesh::recalculateBounds() {
  if (positions.empty()) {
    bounds = {};
    return;
  }
  bounds.min = bounds.max = positions[0];
  for (const Vec3& p : positions) {
    bounds.min = glm::min(bounds.min, p);
    bounds.max = glm::max(bounds.max, p);
  }
}

// The cross product is added unnormalised because its length is twice the triangle's area, which
// does the weighting: right-angled legs of 2 and 3 add a vector of length 6. Vertices are joined
// by index only, so two at one position keep separate normals and a hard edge. Every index must be
// below positions.size().
void Mesh::recalculateNormals() {
  normals.assign(positions.size(), Vec3(0));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    const Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals) {
    const float len = glm::length(n);
    // A vertex in no triangle, or only in zero-area ones, has a sum near zero and cannot be
    // normalised.
    n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
  }
}

// [Section] Primitives -------------------------------------------------------------

namespace {

std::shared_ptr<Mesh> finish(std::shared_ptr<Mesh> m) {
  m->recalculateBounds();
  return m;
}

// Appends a quad with half edges u and v. n must be the unit vector along u x v, or lighting and
// front face disagree. The four vertices are not shared, so adjoining faces keep flat normals.
void addQuad(Mesh& m, Vec3 center, Vec3 u, Vec3 v, Vec3 n) {
  // (b - a) x (c - a) = 4 (u x v) = 4 n, so the face looks along n.
  const auto base = static_cast<uint32_t>(m.positions.size());
  const Vec3 corners[4] = {center - u - v, center + u - v, center + u + v, center - u + v};
  const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    m.positions.push_back(corners[i]);
    m.normals.push_back(n);
    m.uvs.push_back(uv[i]);
  }
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// Grid quads (a, b, c, d) = (x, z), (x+1, z), (x+1, z+1), (x, z+1) made to face +Y.
void addUpQuad(std::vector<uint32_t>& idx, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  // (d - a) x (c - a) = Z x (X + Z) = +Y on a unit cell; the order a, b, c would face down.
  idx.insert(idx.end(), {a, d, c, a, c, b});
}

// Repeatable noise in 0..1: a grid point gets the same value in every mesh that contains it. The
// arithmetic is unsigned so that overflow wraps instead of being undefined.
float hash01(int x, int z) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

}  // namespace

MeshPtr makeBoxMesh(Vec3 size) {
  auto m = std::make_shared<Mesh>();
  m->name = "Box";
  const Vec3 h = size * 0.5f;
  const Vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
  addQuad(*m, X * h.x, Y * h.y, Z * h.z, X);
  addQuad(*m, -X * h.x, Z * h.z, Y * h.y, -X);
  addQuad(*m, Y * h.y, Z * h.z, X * h.x, Y);
  addQuad(*m, -Y * h.y, X * h.x, Z * h.z, -Y);
  addQuad(*m, Z * h.z, X * h.x, Y * h.y, Z);
  addQuad(*m, -Z * h.z, Y * h.y, X * h.x, -Z);
  return finish(m);
}

MeshPtr makePlaneMesh(Vec2 size, int segments) { return makePlaneMesh(size, segments, segments); }

MeshPtr makePlaneMesh(Vec2 size, int segmentsX, int segmentsZ) {
  segmentsX = std::max(segmentsX, 1);
  segmentsZ = std::max(segmentsZ, 1);
  auto m = std::make_shared<Mesh>();
  m->name = "Plane";
  const int n = segmentsX + 1;
  for (int z = 0; z <= segmentsZ; ++z)
    for (int x = 0; x < n; ++x) {
      const float fx = static_cast<float>(x) / segmentsX, fz = static_cast<float>(z) / segmentsZ;
      m->positions.push_back({(fx - 0.5f) * size.x, 0, (fz - 0.5f) * size.y});
      m->normals.push_back({0, 1, 0});
      m->uvs.push_back({fx, fz});
    }
  for (int z = 0; z < segmentsZ; ++z)
    for (int x = 0; x < segmentsX; ++x) {
      const auto a = static_cast<uint32_t>(z * n + x);
      addUpQuad(m->indices, a, a + 1, a + 1 + n, a + n);
    }
  return finish(m);
}

// Vertex rows run from the top pole to the bottom one. Each row repeats its first position at the
// end, because the seam needs both u = 0 and u = 1: the defaults give 17 x 25 = 425 vertices.
MeshPtr makeSphereMesh(float radius, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  auto m = std::make_shared<Mesh>();
  m->name = "Sphere";
  for (int i = 0; i <= rings; ++i) {
    const float theta = Pi * static_cast<float>(i) / rings;
    for (int j = 0; j <= segments; ++j) {
      const float phi = 2 * Pi * static_cast<float>(j) / segments;
      const Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      m->positions.push_back(n * radius);
      m->normals.push_back(n);
      m->uvs.push_back({static_cast<float>(j) / segments, 1 - static_cast<float>(i) / rings});
    }
  }
  const int row = segments + 1;
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segments; ++j) {
      const auto a = static_cast<uint32_t>(i * row + j), b = a + 1, d = a + row, c = d + 1;
      // At a pole one side of the cell shrinks to a point: a and b coincide in the first ring, c
      // and d in the last. Skipping that triangle leaves the default sphere 720 triangles, not
      // 768.
      if (i != 0) m->indices.insert(m->indices.end(), {a, b, d});
      if (i != rings - 1) m->indices.insert(m->indices.end(), {b, c, d});
    }
  return finish(m);
}

namespace {
// The disc has rim vertices of its own, so a cap's flat normal does not mix with the smooth side.
// The last rim vertex repeats the first position, which makes p + 1 valid for every segment.
void addDisc(Mesh& m, float radius, float y, int segments, bool up) {
  const auto center = static_cast<uint32_t>(m.positions.size());
  const Vec3 n{0, up ? 1.0f : -1.0f, 0};
  m.positions.push_back({0, y, 0});
  m.normals.push_back(n);
  m.uvs.push_back({0.5f, 0.5f});
  for (int j = 0; j <= segments; ++j) {
    const float phi = 2 * Pi * static_cast<float>(j) / segments;
    m.positions.push_back({radius * std::cos(phi), y, radius * std::sin(phi)});
    m.normals.push_back(n);
    m.uvs.push_back({0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
  }
  for (int j = 0; j < segments; ++j) {
    const auto p = center + 1 + static_cast<uint32_t>(j);
    // phi turns from +X towards +Z, and Z x X = +Y, so the upward disc takes its rim vertices in
    // reverse.
    if (up)
      m.indices.insert(m.indices.end(), {center, p + 1, p});
    else
      m.indices.insert(m.indices.end(), {center, p, p + 1});
  }
}
}  // namespace

MeshPtr makeCylinderMesh(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  auto m = std::make_shared<Mesh>();
  m->name = "Cylinder";
  const float top = height * 0.5f, bottom = -height * 0.5f;
  for (int j = 0; j <= segments; ++j) {
    const float phi = 2 * Pi * static_cast<float>(j) / segments;
    const Vec3 n{std::cos(phi), 0, std::sin(phi)};
    const float u = static_cast<float>(j) / segments;
    m->positions.push_back(n * radius + Vec3(0, top, 0));
    m->normals.push_back(n);
    m->uvs.push_back({u, 1});
    m->positions.push_back(n * radius + Vec3(0, bottom, 0));
    m->normals.push_back(n);
    m->uvs.push_back({u, 0});
  }
  for (int j = 0; j < segments; ++j) {
    const auto a = static_cast<uint32_t>(2 * j), d = a + 1, b = a + 2, c = a + 3;
    m->indices.insert(m->indices.end(), {a, b, d, b, c, d});
  }
  addDisc(*m, radius, top, segments, true);
  addDisc(*m, radius, bottom, segments, false);
  return finish(m);
}

MeshPtr makeConeMesh(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  auto m = std::make_shared<Mesh>();
  m->name = "Cone";
  const float slant = std::sqrt(radius * radius + height * height);
  // The side's normal leans out by height / slant and up by radius / slant: radius 3 and height 4
  // give slant 5, so 0.8 outward and 0.6 up. Zero slant gets a normal straight up.
  const float ny = slant > 0 ? radius / slant : 1, nr = slant > 0 ? height / slant : 0;
  for (int j = 0; j < segments; ++j) {
    const float p0 = 2 * Pi * static_cast<float>(j) / segments;
    const float p1 = 2 * Pi * static_cast<float>(j + 1) / segments;
    const float pm = (p0 + p1) * 0.5f;
    const auto base = static_cast<uint32_t>(m->positions.size());
    m->positions.push_back({0, height, 0});
    m->normals.push_back({nr * std::cos(pm), ny, nr * std::sin(pm)});
    m->uvs.push_back({0.5f, 1});
    for (float p : {p1, p0}) {
      m->positions.push_back({radius * std::cos(p), 0, radius * std::sin(p)});
      m->normals.push_back({nr * std::cos(p), ny, nr * std::sin(p)});
      m->uvs.push_back({p / (2 * Pi), 0});
    }
    m->indices.insert(m->indices.end(), {base, base + 1, base + 2});
  }
  addDisc(*m, radius, 0, segments, false);
  return finish(m);
}

// [Section] Height fields ----------------------------------------------------------

float HeightField::at(int x, int z) const {
  // A grid that is empty or has fewer heights than columns * rows reads as 0; past this line the
  // clamps have a valid range.
  if (columns <= 0 || rows <= 0 || heights.size() < static_cast<size_t>(columns) * rows) return 0;
  x = std::clamp(x, 0, columns - 1);
  z = std::clamp(z, 0, rows - 1);
  return heights[static_cast<size_t>(z) * columns + x];
}

float HeightField::sample(float worldX, float worldZ) const {
  const float fx = worldX / cellSize, fz = worldZ / cellSize;
  // floor keeps tx and tz in 0..1 on the negative side too: with cellSize 2, worldX = 5 gives x =
  // 2, tx = 0.5, and worldX = -1 gives x = -1, tx = 0.5. Outside the grid at() clamps, so the edge
  // height carries on.
  const int x = static_cast<int>(std::floor(fx)), z = static_cast<int>(std::floor(fz));
  const float tx = fx - x, tz = fz - z;
  const float h0 = lerp(at(x, z), at(x + 1, z), tx);
  const float h1 = lerp(at(x, z + 1), at(x + 1, z + 1), tx);
  return lerp(h0, h1, tz);
}

// A surface y = h(x, z) has the normal (-dh/dx, 1, -dh/dz); a rise of 2 across two cells of size 1
// tilts it 45 degrees. It comes from the field, not the triangles, so chunks of different steps
// agree on shared vertices.
Vec3 HeightField::normalAt(int x, int z) const {
  const float dx = (at(x + 1, z) - at(x - 1, z)) / (2 * cellSize);
  const float dz = (at(x, z + 1) - at(x, z - 1)) / (2 * cellSize);
  return glm::normalize(Vec3(-dx, 1, -dz));
}

// [Section] Terrain ----------------------------------------------------------------

MeshPtr makeTerrainMesh(const HeightField& field, const TerrainPalette& palette, float uvTile) {
  TerrainMeshOptions o;
  o.uvTile = uvTile;
  return makeTerrainMesh(field, palette, o);
}

MeshPtr makeTerrainMesh(const HeightField& field, const TerrainPalette& palette, int x0, int z0, int cellsX,
                        int cellsZ, float uvTile) {
  TerrainMeshOptions o;
  o.x0 = x0;
  o.z0 = z0;
  o.cellsX = cellsX;
  o.cellsZ = cellsZ;
  o.uvTile = uvTile;
  return makeTerrainMesh(field, palette, o);
}

namespace {

// The order matters: rock is mixed in after the peak colour, so steep ground shows rock even up
// there. With lowHeight 0 and highHeight 20, h = 5 goes a quarter of the way to high, and the peak
// colour is full 2 units above peakHeight.
Color terrainColor(const TerrainPalette& palette, float h, const Vec3& n, int x, int z) {
  const float cosSteep = std::cos(palette.steepSlopeDeg * Deg2Rad);
  const float span = std::max(palette.highHeight - palette.lowHeight, 1e-3f);
  Color c = glm::mix(palette.low, palette.high, clamp01((h - palette.lowHeight) / span));
  if (h > palette.peakHeight) c = glm::mix(c, palette.peak, clamp01((h - palette.peakHeight) / (0.1f * span)));
  // Blend into rock over a few degrees around the threshold so slopes do not band.
  const float steep = clamp01((cosSteep - n.y) / 0.08f + 0.5f);
  // Rock begins where n.y is 0.04 above the threshold's cosine and is full 0.04 below it: for 32
  // degrees (0.848), from about 27 to 36 degrees.
  c = glm::mix(c, palette.steep, steep);
  const float shade = 1 + palette.variation * (hash01(x, z) * 2 - 1);
  return Color(Vec3(c) * shade, 1);
}

// Grid coordinates 0, step, 2 step, ..., always ending exactly on `cells`.
std::vector<int> gridStops(int cells, int step) {
  // step must be at least 1 for the loop to advance. 10 cells at step 4 give 0, 4, 8, 10, so the
  // last cell can be narrower.
  std::vector<int> stops;
  for (int i = 0; i < cells; i += step) stops.push_back(i);
  stops.push_back(cells);
  return stops;
}

// The coarse grid's cells (whose corner vertices are already in `m`, row by row), with
// the cells on the boundary taking every fine vertex along their outer sides: each such
// cell is a convex ring of vertices, fanned from a corner whose two sides are coarse (or
// at full detail when it has none), so no triangle is degenerate.
template <class AddVertex>
void addFineEdgedCells(int x0, int z0, const std::vector<int>& xs, const std::vector<int>& zs, Mesh& m,
                       AddVertex&& addVertex) {
  const int n = static_cast<int>(xs.size()), nz = static_cast<int>(zs.size());
  const int lastX = xs.back(), lastZ = zs.back();
  // Vertex of fine grid point (x, z) of the chunk, made on first use.
  std::vector<int64_t> fine(static_cast<size_t>(lastX + 1) * (lastZ + 1), -1);
  // The coarse vertices already sit at j * n + i; entering them here keeps vertex() from making
  // them again.
  for (int j = 0; j < nz; ++j)
    for (int i = 0; i < n; ++i) fine[static_cast<size_t>(zs[j]) * (lastX + 1) + xs[i]] = j * n + i;
  auto vertex = [&](int x, int z) {
    int64_t& v = fine[static_cast<size_t>(z) * (lastX + 1) + x];
    // The index is taken before addVertex appends and kept in the table, so the next cell to ask
    // for this point shares the vertex.
    if (v < 0) {
      v = static_cast<int64_t>(m.positions.size());
      addVertex(x0 + x, z0 + z, 0);
    }
    return static_cast<uint32_t>(v);
  };
  std::vector<uint32_t> ring;
  for (int j = 0; j + 1 < nz; ++j)
    for (int i = 0; i + 1 < n; ++i) {
      const int xa = xs[i], xb = xs[i + 1], za = zs[j], zb = zs[j + 1];
      const bool west = xa == 0, east = xb == lastX, south = za == 0, north = zb == lastZ;
      if (!west && !east && !south && !north) {
        const auto a = static_cast<uint32_t>(j * n + i);
        addUpQuad(m.indices, a, a + 1, a + 1 + n, a + n);
        continue;
      }
      // Round the cell in the order that faces up (as addUpQuad's a, d, c, b): up the
      // west side, east along the north, down the east, west along the south. The
      // corners sit at ring positions cornerAt[0..3] = south-west, north-west,
      // north-east, south-east.
      ring.clear();
      size_t cornerAt[4];
      cornerAt[0] = ring.size();
      // Each loop stops short of the next corner and leaves it to the loop after, so a corner
      // enters the ring once. A coarse side is crossed in a single stride.
      for (int z = za; z < zb; z += west ? 1 : zb - za) ring.push_back(vertex(xa, z));
      cornerAt[1] = ring.size();
      for (int x = xa; x < xb; x += north ? 1 : xb - xa) ring.push_back(vertex(x, zb));
      cornerAt[2] = ring.size();
      for (int z = zb; z > za; z -= east ? 1 : zb - za) ring.push_back(vertex(xb, z));
      cornerAt[3] = ring.size();
      for (int x = xb; x > xa; x -= south ? 1 : xb - xa) ring.push_back(vertex(x, za));
      // A corner's two sides: the one leaving it and the one arriving at it.
      const bool fineSide[4] = {west, north, east, south};
      // Side c leaves corner c and side (c + 3) % 4 arrives there. With only the west side fine,
      // corner 2 (north-east) is the first between two coarse sides. A hub on a fine side would
      // lie in line with that side's vertices.
      int hub = -1;
      for (int c = 0; c < 4 && hub < 0; ++c)
        if (!fineSide[c] && !fineSide[(c + 3) % 4]) hub = c;
      const size_t count = ring.size();
      // With no hub the chunk is one coarse cell across, so all its cells take the full-detail
      // path and their shared inner sides match.
      if (hub >= 0) {
        const size_t h = cornerAt[hub];
        // A ring of count vertices makes count - 2 triangles: at step 4 a west-edge cell has 4 + 1
        // + 1 + 1 = 7 vertices and 5 triangles.
        for (size_t t = 1; t + 1 < count; ++t)
          m.indices.insert(m.indices.end(), {ring[h], ring[(h + t) % count], ring[(h + t + 1) % count]});
        continue;
      }
      // Fine on two opposite sides (a chunk one coarse cell across): the cell at full detail.
      for (int z = za; z < zb; ++z)
        for (int x = xa; x < xb; ++x)
          addUpQuad(m.indices, vertex(x, z), vertex(x + 1, z), vertex(x + 1, z + 1), vertex(x, z + 1));
    }
}

}  // namespace

MeshPtr makeTerrainMesh(const HeightField& field, const TerrainPalette& palette, const TerrainMeshOptions& o) {
  auto m = std::make_shared<Mesh>();
  m->name = "Terrain";
  const int x0 = std::clamp(o.x0, 0, std::max(field.columns - 1, 0));
  const int z0 = std::clamp(o.z0, 0, std::max(field.rows - 1, 0));
  // A negative count asks for everything, and the clamp cuts it to what is left beyond x0: 65
  // columns with x0 = 32 leave 32 cells.
  const int cellsX = std::clamp(o.cellsX < 0 ? field.columns : o.cellsX, 0, field.columns - 1 - x0);
  const int cellsZ = std::clamp(o.cellsZ < 0 ? field.rows : o.cellsZ, 0, field.rows - 1 - z0);
  if (cellsX <= 0 || cellsZ <= 0) return finish(m);
  const int step = std::max(o.step, 1);
  const std::vector<int> xs = gridStops(cellsX, step), zs = gridStops(cellsZ, step);
  const int n = static_cast<int>(xs.size());
  // x and z are field coordinates, not chunk ones, so a vertex on a shared border gets the same
  // height, normal, colour and UV in both chunks.
  auto addVertex = [&](int x, int z, float drop) {
    const float h = field.at(x, z);
    const Vec3 p{x * field.cellSize, h - drop, z * field.cellSize};
    const Vec3 nrm = field.normalAt(x, z);
    m->positions.push_back(p);
    m->normals.push_back(nrm);
    m->colors.push_back(terrainColor(palette, h, nrm, x, z));
    m->uvs.push_back({p.x / o.uvTile, p.z / o.uvTile});
  };
  for (int gz : zs)
    for (int gx : xs) addVertex(x0 + gx, z0 + gz, 0);
  if (o.fineEdges && step > 1) {
    addFineEdgedCells(x0, z0, xs, zs, *m, addVertex);
  } else {
    for (size_t z = 0; z + 1 < zs.size(); ++z)
      for (size_t x = 0; x + 1 < xs.size(); ++x) {
        const auto a = static_cast<uint32_t>(z * n + x);
        addUpQuad(m->indices, a, a + 1, a + 1 + n, a + n);
      }
  }
  if (o.skirtDepth > 0) {
    // The boundary, walked once around; each edge gets a strip hanging below it, drawn
    // from both sides so its winding does not matter.
    std::vector<uint32_t> ring;
    const int nz = static_cast<int>(zs.size());
    // The walk ends on vertex 0 again so that the strip closes: a 3 x 3 grid gives 0, 1, 2, 5, 8,
    // 7, 6, 3, 0.
    for (int x = 0; x < n; ++x) ring.push_back(static_cast<uint32_t>(x));
    for (int z = 1; z < nz; ++z) ring.push_back(static_cast<uint32_t>(z * n + n - 1));
    for (int x = n - 2; x >= 0; --x) ring.push_back(static_cast<uint32_t>((nz - 1) * n + x));
    for (int z = nz - 2; z >= 0; --z) ring.push_back(static_cast<uint32_t>(z * n));
    std::vector<uint32_t> below;
    for (uint32_t top : ring) {
      // Copied, because the push_back on positions below may move the vector's storage.
      const Vec3 p = m->positions[top];
      below.push_back(static_cast<uint32_t>(m->positions.size()));
      m->positions.push_back(p - Vec3(0, o.skirtDepth, 0));
      m->normals.push_back(m->normals[top]);
      m->colors.push_back(m->colors[top]);
      m->uvs.push_back(m->uvs[top]);
    }
    for (size_t i = 0; i + 1 < ring.size(); ++i) {
      const uint32_t a = ring[i], b = ring[i + 1], c = below[i + 1], d = below[i];
      m->indices.insert(m->indices.end(), {a, b, c, a, c, d, a, c, b, a, d, c});
    }
  }
  return finish(m);
}

}  // namespace engine
