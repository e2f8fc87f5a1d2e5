// The ground drawn in chunks: together they are the whole field, each has its own box,
// and the coarse copies far away come and go with the quality level.
#include "content/levels/terrain_chunks.h"

#include <gtest/gtest.h>

#include "content/levels/road_mesh.h"
#include "content/levels/terrain_look.h"
#include "content/levels/terrain_shape.h"
#include "platform/render/graphics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/application.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace offroad {
namespace {

struct Ground {
  TerrainDef def;
  // A bumpy field of 60 cells a side with a straight track down its middle.
  engine::HeightField field;
  Ground() {
    def.size = 200;
    def.resolution = 61;  // 60 cells: two full chunks and a narrower one along each side
    def.heightScale = 12;
    def.track = {{0, -90}, {0, 90}};
    field.columns = field.rows = def.resolution;
    field.cellSize = def.size / static_cast<float>(def.resolution - 1);
    field.heights = terrainHeights(def);
  }
};

TEST(TerrainChunks, TogetherTheyDrawTheWholeFieldEachInItsOwnBox) {
  engine::Engine e;
  e.app().setQualityLevel(2);
  const Ground g;
  engine::SceneObject& ground = e.world().createObject("Terrain");
  FarDetail& detail = addTerrainChunks(e, ground, g.def, g.field, {});
  ASSERT_EQ(detail.renderers.size(), 9u);
  ASSERT_EQ(ground.childCount(), 9u);
  EXPECT_NE(ground.findChild("Chunk2_1"), nullptr);
  size_t triangles = 0;
  float area = 0;
  for (const FarDetail::Entry& c : detail.renderers) {
    const engine::MeshRenderer* r = c.renderer.get();
    ASSERT_NE(r, nullptr);
    triangles += r->mesh->triangleCount();
    const engine::Vec3 size = r->mesh->bounds.max - r->mesh->bounds.min;
    EXPECT_LE(size.x, TerrainChunkCells * g.field.cellSize + 1e-3f);
    EXPECT_LE(size.z, TerrainChunkCells * g.field.cellSize + 1e-3f);
    area += size.x * size.z;
    EXPECT_TRUE(r->lods.empty()) << "the top quality draws every cell";
    ASSERT_EQ(c.lods.size(), 2u);
    EXPECT_LT(c.lods[1].mesh->triangleCount(), c.lods[0].mesh->triangleCount());
    EXPECT_LT(c.lods[0].mesh->triangleCount(), r->mesh->triangleCount());
  }
  EXPECT_EQ(triangles, terrainMesh(g.def, g.field)->triangleCount());
  EXPECT_NEAR(area, g.def.size * g.def.size, 1e-1f) << "the boxes tile the field without overlap";
}

TEST(TerrainChunks, CoarseCopiesComeWithTheLowerQualitiesAndGoAtTheTop) {
  engine::Engine e;
  e.app().setQualityLevel(0);
  const Ground g;
  engine::SceneObject& ground = e.world().createObject("Terrain");
  FarDetail& detail = addTerrainChunks(e, ground, g.def, g.field, {});
  engine::MeshRenderer& r = *detail.renderers.front().renderer.get();
  const float detailScale = engine::graphics(e).quality().detailDistanceScale;
  ASSERT_EQ(r.lods.size(), 2u);
  EXPECT_EQ(r.meshAt(5, detailScale), r.mesh) << "near the camera every cell";
  EXPECT_EQ(r.meshAt(1000, detailScale), r.lods.back().mesh);

  e.app().setQualityLevel(2);
  e.runFrame();
  EXPECT_TRUE(r.lods.empty());
  EXPECT_EQ(r.meshAt(1000, 1), r.mesh);
  e.app().setQualityLevel(1);
  e.runFrame();
  EXPECT_EQ(r.lods.size(), 2u);
}

TEST(TerrainChunks, CoarseCopiesPassUnderTheRoad) {
  engine::Engine e;
  e.app().setQualityLevel(0);
  Ground g;
  g.def.track = {{-80, -90}, {40, -20}, {-30, 40}, {60, 90}};  // across the chunks and their edges
  g.field.heights = terrainHeights(g.def);
  engine::MeshPtr road = roadMesh(g.def, g.field);
  ASSERT_TRUE(road);
  const float half = terrainHalfSize(g.def);
  engine::SceneObject& ground = e.world().createObject("Terrain");
  int covered = 0;
  for (const FarDetail::Entry& c : addTerrainChunks(e, ground, g.def, g.field, {}).renderers)
    for (const engine::MeshRenderer::Lod& lod : c.lods) {
      const engine::Mesh& m = *lod.mesh;
      const engine::Bounds box = c.renderer.get()->mesh->bounds;
      for (const engine::Vec3& r : road->positions) {
        const engine::Vec2 at{r.x + half, r.z + half};
        // Beside a chunk's edge its copy keeps the fine ground's vertices and long
        // triangles fan in from them; a coarse cell in, the copy is below the road.
        const float margin = 4 * g.field.cellSize;
        if (at.x < box.min.x + margin || at.x > box.max.x - margin || at.y < box.min.z + margin ||
            at.y > box.max.z - margin)
          continue;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
          const engine::Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                             p = m.positions[m.indices[i + 2]];
          const float d = (b.z - p.z) * (a.x - p.x) + (p.x - b.x) * (a.z - p.z);
          const float u = ((b.z - p.z) * (at.x - p.x) + (p.x - b.x) * (at.y - p.z)) / d;
          const float v = ((p.z - a.z) * (at.x - p.x) + (a.x - p.x) * (at.y - p.z)) / d;
          if (u < 0 || v < 0 || u + v > 1) continue;
          ++covered;
          EXPECT_LE(u * a.y + v * b.y + (1 - u - v) * p.y, r.y + 1e-3f) << "at " << r.x << ", " << r.z;
          break;
        }
      }
    }
  EXPECT_GT(covered, 100);
}

}  // namespace
}  // namespace offroad
