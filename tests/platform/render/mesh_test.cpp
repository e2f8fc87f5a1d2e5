#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace {

using engine::Mesh;
using engine::Vec3;

// Every triangle faces the way its vertex normals point, and the normals are unit length.
void expectConsistent(const Mesh& m) {
  ASSERT_EQ(m.normals.size(), m.positions.size());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  for (const Vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1, 1e-4);
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    ASSERT_LT(std::max({a, b, c}), m.positions.size());
    const Vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (glm::length(face) < 1e-9f) continue;
    const Vec3 avg = m.normals[a] + m.normals[b] + m.normals[c];
    ASSERT_GT(glm::dot(face, avg), 0) << m.name << " triangle " << i / 3 << " faces inwards";
  }
}

TEST(Mesh, PrimitivesFaceOutwardsAndFillTheirBounds) {
  struct Case {
    engine::MeshPtr mesh;
    Vec3 min, max;
  };
  const Case cases[] = {
      {engine::makeBoxMesh({2, 4, 6}), {-1, -2, -3}, {1, 2, 3}},
      {engine::makePlaneMesh({10, 4}, 3), {-5, 0, -2}, {5, 0, 2}},
      {engine::makePlaneMesh({10, 4}, 5, 2), {-5, 0, -2}, {5, 0, 2}},
      {engine::makeSphereMesh(2, 16, 8), {-2, -2, -2}, {2, 2, 2}},
      {engine::makeCylinderMesh(1, 3, 12), {-1, -1.5f, -1}, {1, 1.5f, 1}},
      {engine::makeConeMesh(1, 2, 12), {-1, 0, -1}, {1, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mesh->name);
    expectConsistent(*c.mesh);
    EXPECT_GT(c.mesh->triangleCount(), 0u);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(c.mesh->bounds.min[k], c.min[k], 1e-4);
      EXPECT_NEAR(c.mesh->bounds.max[k], c.max[k], 1e-4);
    }
  }
  EXPECT_EQ(engine::makePlaneMesh({10, 4}, 5, 2)->triangleCount(), 5u * 2u * 2u);
}

engine::HeightField slopeField() {
  // Flat low ground for x < 4, then a steep wall rising 3 m per metre.
  engine::HeightField f;
  f.columns = 9;
  f.rows = 5;
  f.cellSize = 1;
  for (int z = 0; z < f.rows; ++z)
    for (int x = 0; x < f.columns; ++x) f.heights.push_back(x < 4 ? 0.0f : (x - 4) * 3.0f);
  return f;
}

TEST(Terrain, GridMeshFollowsTheHeightsAndColoursBySlopeAndHeight) {
  const engine::HeightField f = slopeField();
  engine::TerrainPalette p;
  p.variation = 0;
  p.peakHeight = 10;
  const auto m = engine::makeTerrainMesh(f, p);
  expectConsistent(*m);
  EXPECT_EQ(m->positions.size(), 45u);
  EXPECT_EQ(m->triangleCount(), 8u * 4u * 2u);
  ASSERT_EQ(m->colors.size(), m->positions.size());
  auto colorAt = [&](int x, int z) { return m->colors[static_cast<size_t>(z) * 9 + x]; };
  EXPECT_EQ(m->positions[2 * 9 + 6], Vec3(6, 6, 2));
  EXPECT_NEAR(glm::distance(colorAt(1, 2), p.low), 0, 1e-4) << "flat valley";
  EXPECT_NEAR(glm::distance(colorAt(6, 2), p.steep), 0, 1e-4) << "steep wall";
  EXPECT_NEAR(f.normalAt(1, 2).y, 1, 1e-5);
}

TEST(Terrain, ChunksLineUpWithTheWholeField) {
  const engine::HeightField f = slopeField();
  const engine::TerrainPalette p;
  const auto whole = engine::makeTerrainMesh(f, p);
  const auto right = engine::makeTerrainMesh(f, p, 4, 0, 4, 4);
  EXPECT_EQ(right->triangleCount(), 4u * 4u * 2u);
  EXPECT_EQ(right->positions.front(), whole->positions[4]);
  EXPECT_EQ(right->normals.front(), whole->normals[4]);
  // Asking past the edge gives what exists.
  EXPECT_EQ(engine::makeTerrainMesh(f, p, 6, 2, 50, 50)->triangleCount(), 2u * 2u * 2u);
}

TEST(Terrain, CoarserStepsShareTheEdgesAndSkirtsHangBelowThem) {
  engine::HeightField f = slopeField();
  const engine::TerrainPalette p;
  engine::TerrainMeshOptions fine;
  fine.cellsX = 8;
  fine.cellsZ = 4;
  engine::TerrainMeshOptions coarse = fine;
  coarse.step = 2;
  coarse.skirtDepth = 2;
  const auto a = engine::makeTerrainMesh(f, p, fine);
  const auto b = engine::makeTerrainMesh(f, p, coarse);
  EXPECT_EQ(b->triangleCount(), 4u * 2u * 2u + 2u * 2u * (4u + 2u) * 2u) << "grid plus two-sided skirt";
  // Every coarse edge vertex is also a vertex of the fine mesh, so only the skirt has to
  // cover what the fine neighbour adds between them.
  const int coarseGrid = 5 * 3;
  for (int i = 0; i < coarseGrid; ++i) {
    const Vec3 v = b->positions[static_cast<size_t>(i)];
    EXPECT_NE(std::find(a->positions.begin(), a->positions.end(), v), a->positions.end()) << i;
  }
  for (size_t i = coarseGrid; i < b->positions.size(); ++i) {
    const Vec3 v = b->positions[i];
    EXPECT_FLOAT_EQ(v.y, f.sample(v.x, v.z) - 2) << "skirt vertex " << i;
  }
  EXPECT_LT(b->bounds.min.y, a->bounds.min.y);
}

// The edges used by one triangle only (the outline of the mesh), each as its two end
// positions in a fixed order, split at every vertex that lies on them.
std::vector<std::pair<Vec3, Vec3>> outline(const Mesh& m) {
  auto key = [](Vec3 a, Vec3 b) {
    auto less = [](Vec3 p, Vec3 q) { return std::tie(p.x, p.z) < std::tie(q.x, q.z); };
    return less(a, b) ? std::pair{a, b} : std::pair{b, a};
  };
  std::map<std::pair<std::tuple<float, float, float>, std::tuple<float, float, float>>, int> uses;
  std::map<decltype(uses)::key_type, std::pair<Vec3, Vec3>> edges;
  for (size_t i = 0; i < m.indices.size(); i += 3)
    for (int k = 0; k < 3; ++k) {
      const auto [a, b] = key(m.positions[m.indices[i + k]], m.positions[m.indices[i + (k + 1) % 3]]);
      const decltype(uses)::key_type id{{a.x, a.y, a.z}, {b.x, b.y, b.z}};
      ++uses[id];
      edges[id] = {a, b};
    }
  std::vector<std::pair<Vec3, Vec3>> out;
  for (const auto& [id, n] : uses)
    if (n == 1) out.push_back(edges[id]);
  return out;
}

TEST(Terrain, CoarseChunksWithFineEdgesMeetAnyNeighbourExactly) {
  // A bumpy field, a chunk in its middle whose last coarse cell is a partial step.
  engine::HeightField f;
  f.columns = f.rows = 24;
  f.cellSize = 1.5f;
  for (int z = 0; z < f.rows; ++z)
    for (int x = 0; x < f.columns; ++x) f.heights.push_back(std::sin(x * 1.3f) * 2 + std::cos(z * 0.7f) * 3);
  const engine::TerrainPalette p;
  engine::TerrainMeshOptions fine;
  fine.x0 = 3;
  fine.z0 = 5;
  fine.cellsX = 13;
  fine.cellsZ = 10;
  const auto full = engine::makeTerrainMesh(f, p, fine);
  const auto fullOutline = outline(*full);
  ASSERT_EQ(fullOutline.size(), 2u * (13 + 10));
  // 16 leaves one coarse cell with fine edges all round, drawn at full detail.
  for (int step : {2, 4, 8, 16}) {
    SCOPED_TRACE(step);
    engine::TerrainMeshOptions coarse = fine;
    coarse.step = step;
    coarse.fineEdges = true;
    const auto m = engine::makeTerrainMesh(f, p, coarse);
    expectConsistent(*m);
    if (step < 16) {
      EXPECT_LT(m->triangleCount(), full->triangleCount() / 2);
    }
    // The same outline, edge for edge: nothing of the neighbour's edge is left uncovered.
    EXPECT_EQ(outline(*m), fullOutline);
    // Every triangle faces up, none is a sliver of zero area, and together they cover
    // the chunk's rectangle once.
    float area = 0;
    for (size_t i = 0; i < m->indices.size(); i += 3) {
      const Vec3 a = m->positions[m->indices[i]], b = m->positions[m->indices[i + 1]], c = m->positions[m->indices[i + 2]];
      const float up = glm::cross(b - a, c - a).y * 0.5f;
      ASSERT_GT(up, 1e-3f) << "triangle " << i / 3;
      area += up;
    }
    EXPECT_NEAR(area, 13 * 10 * f.cellSize * f.cellSize, 1e-2);
    // Heights are the field's own at every vertex.
    for (const Vec3& v : m->positions) ASSERT_NEAR(v.y, f.sample(v.x, v.z), 1e-4);
  }
}

TEST(MeshRenderer, PicksTheCoarsestLodItsDistanceReaches) {
  engine::MeshRenderer r;
  r.mesh = engine::makeBoxMesh();
  const auto mid = engine::makeSphereMesh(), far = engine::makeConeMesh();
  r.lods = {{mid, 50}, {far, 100}};
  EXPECT_EQ(r.meshAt(10), r.mesh);
  EXPECT_EQ(r.meshAt(50), mid);
  EXPECT_EQ(r.meshAt(150), far);
  EXPECT_EQ(r.meshAt(40, 0.6f), mid) << "a lower detail scale switches sooner";
}

TEST(MeshRenderer, WorldBoxFollowsTheParentAndTheMeshAfterBeingRead) {
  engine::Engine e;
  auto& parent = e.world().createObject("Parent");
  auto& r = e.world().createObject("Box", &parent).addComponent<engine::MeshRenderer>();
  r.mesh = engine::makeBoxMesh({2, 2, 2});
  r.transform().setLocalPosition({1, 0, 0});
  EXPECT_EQ(r.worldBounds().min, Vec3(0, -1, -1));
  parent.transform().setLocalPosition({0, 10, 0});
  EXPECT_EQ(r.worldBounds().min, Vec3(0, 9, -1));
  parent.transform().setLocalScale({3, 1, 1});
  EXPECT_EQ(r.worldBounds().max, Vec3(6, 11, 1));
  r.mesh = engine::makeBoxMesh({4, 4, 4});
  EXPECT_EQ(r.worldBounds().max, Vec3(9, 12, 2));
}

TEST(HeightField, SamplesBilinearlyAndClampsAtTheEdges) {
  const engine::HeightField f = slopeField();
  EXPECT_FLOAT_EQ(f.sample(4.5f, 1), 1.5f);
  EXPECT_FLOAT_EQ(f.sample(5, 3.25f), 3);
  EXPECT_FLOAT_EQ(f.sample(100, 1), 12) << "beyond the last column";
  EXPECT_FLOAT_EQ(f.sample(-5, -5), 0);
}

}  // namespace
