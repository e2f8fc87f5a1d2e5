// The road laid along the track: on the ground mesh everywhere, never folded, its own
// material per season.
#include "content/levels/road_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/levels/terrain_shape.h"
#include "platform/render/graphics.h"
#include "platform/log/log.h"
#include "platform/render/material.h"
#include "platform/scene/engine.h"

namespace offroad {
namespace {

engine::HeightField fieldOf(const TerrainDef& t) {
  engine::HeightField f;
  f.columns = f.rows = t.resolution;
  // A side with n samples has n - 1 cells between them: 61 samples over 200 units make cells of
  // 3.33, not 3.28.
  f.cellSize = t.size / static_cast<float>(t.resolution - 1);
  f.heights = terrainHeights(t);
  return f;
}

// A bumpy climb with a hairpin and a canyon stretch: the hardest ground to lay a road on.
TerrainDef hardGround() {
  TerrainDef t;
  t.seed = 5150;
  t.heightScale = 16;
  t.octaves = 6;
  t.ridged = true;
  t.tilt = {0, 0.1f};
  t.trackWidth = 11;
  t.trackFlatness = 0.3f;
  t.trackDepth = 6;
  t.track = {{-80, -100}, {60, -70}, {70, -50}, {-60, -30}, {-70, -10}, {50, 30}, {40, 100}};
  return t;
}

TEST(RoadMesh, LiesOnTheGroundMeshWithoutFoldingAndFollowsTheTrack) {
  const TerrainDef t = hardGround();
  const engine::HeightField field = fieldOf(t);
  engine::MeshPtr road = roadMesh(t, field);
  ASSERT_TRUE(road);
  const auto& pos = road->positions;
  ASSERT_EQ(road->uvs.size(), pos.size());
  const TrackCurve curve(t.track);
  // Measured against the ground mesh's height rather than the smooth terrain function, since the
  // flat triangles between samples are what could cover the road.
  auto above = [&](engine::Vec3 p) { return p.y - groundMeshHeight(t, field, p.x, p.z); };
  for (size_t i = 0; i < road->indices.size(); i += 3) {
    const engine::Vec3 a = pos[road->indices[i]], b = pos[road->indices[i + 1]], c = pos[road->indices[i + 2]];
    // Faces up: no triangle turned over on the inside of a bend.
    const engine::Vec3 n = glm::cross(b - a, c - a);
    // With this winding a triangle seen from above has a positive y: edges (0,0,1) and (1,0,0)
    // give +1, and swapped they give -1. A triangle with no area from above gives 0 and fails too.
    ASSERT_GT(n.y, 0) << "triangle " << i / 3 << " is folded";
    // The ground shows through nowhere: not at the corners, edges' middles or centre.
    for (const engine::Vec3 p : {a, b, c, (a + b) * 0.5f, (b + c) * 0.5f, (a + c) * 0.5f, (a + b + c) / 3.0f})
      ASSERT_GT(above(p), 0.0f) << "triangle " << i / 3 << " at " << p.x << ", " << p.z;
    // A cross-section has seven vertices, so the index modulo 7 names the column across the road:
    // vertex 16 is column 2 of the third section.
    EXPECT_LT(above(a), 0.5f) << "floats above the ground at " << a.x << ", " << a.z << " col " << road->indices[i] % 7;
    // Distance is taken to the rounded curve, not to the raw corner points, which the curve cuts
    // inside of. The 0.01 leaves room for rounding.
    EXPECT_LE(curve.nearest({a.x, a.z}).distance, roadHalfWidth(t) + 0.01f);
  }
  // Vertices run from the track's start to its end, so the first and last ones show that the road
  // covers the full length.
  EXPECT_LT(curve.nearest({pos.front().x, pos.front().z}).along, 1.0f);
  EXPECT_GT(curve.nearest({pos.back().x, pos.back().z}).along, curve.length() - 1.0f);
  TerrainDef none = t;
  none.track.clear();
  // Without a track there is no road, and the result is a null mesh rather than an empty one.
  EXPECT_FALSE(roadMesh(none, field));
}

TEST(RoadMesh, PiecesTogetherAreTheWholeRoadWithTightBoxesAndFarCopiesOnTheSameCuts) {
  const TerrainDef t = hardGround();
  const engine::HeightField field = fieldOf(t);
  engine::MeshPtr road = roadMesh(t, field);
  ASSERT_TRUE(road);
  const std::vector<RoadPiece> pieces = roadPieces(t, field, 30);
  ASSERT_GT(pieces.size(), 4u);
  // Triangle by triangle, in order, the pieces draw what the whole draws.
  size_t at = 0;
  // The counter for the whole road's indices runs on from piece to piece and is not reset, which
  // is what ties the pieces to their order.
  for (size_t k = 0; k < pieces.size(); ++k) {
    SCOPED_TRACE(k);
    const engine::Mesh& p = *pieces[k].mesh;
    ASSERT_EQ(p.normals.size(), p.positions.size());
    ASSERT_EQ(p.uvs.size(), p.positions.size());
    for (size_t i = 0; i < p.indices.size(); ++i, ++at) {
      ASSERT_LT(at, road->indices.size());
      ASSERT_LT(p.indices[i], p.positions.size());
      // Each piece numbers its own vertices, so the indices themselves differ from the whole
      // road's. What they point at is compared, and exactly, because any difference at a cut could
      // open a crack.
      const uint32_t w = road->indices[at], v = p.indices[i];
      ASSERT_EQ(p.positions[v], road->positions[w]) << "index " << i;
      ASSERT_EQ(p.normals[v], road->normals[w]) << "index " << i;
      ASSERT_EQ(p.uvs[v], road->uvs[w]) << "index " << i;
    }
    const engine::Vec3 size = p.bounds.max - p.bounds.min;
    // For pieces of about 30 the longer horizontal side must lie between 12 and 45. The lower
    // bound is loose because a piece round a bend has a box shorter than its length along the
    // track.
    EXPECT_LT(std::max(size.x, size.z), 30 * 1.5f);
    EXPECT_GT(std::max(size.x, size.z), 30 * 0.4f) << "no stub at the end";
    // The far copy: far fewer triangles, its ends on the piece's cuts (the outer corners
    // of the first and last cross-sections in the horizontal), never below the ground.
    const engine::Mesh& f = *pieces[k].far;
    // Multiplied instead of divided so that nothing is rounded away: a piece of 60 triangles
    // allows a far copy of 12, not 13.
    EXPECT_LE(f.triangleCount() * 5, p.triangleCount());
    const size_t fine = 7, coarse = 3;
    // Pairs of fine and coarse vertex indices: both ends of the first section, then both ends of
    // the last. With 70 fine and 12 coarse vertices they are 0 and 0, 6 and 2, 63 and 9, 69 and
    // 11.
    for (const auto& [fa, ca] : {std::pair{size_t{0}, size_t{0}}, std::pair{fine - 1, coarse - 1},
                                std::pair{p.positions.size() - fine, f.positions.size() - coarse},
                                std::pair{p.positions.size() - 1, f.positions.size() - 1}}) {
      // Only x and z are compared, so the far copy is free to lie at another height.
      EXPECT_NEAR(p.positions[fa].x, f.positions[ca].x, 1e-4f);
      EXPECT_NEAR(p.positions[fa].z, f.positions[ca].z, 1e-4f);
    }
    for (size_t i = 0; i < f.indices.size(); i += 3) {
      const engine::Vec3 a = f.positions[f.indices[i]], b = f.positions[f.indices[i + 1]],
                         c = f.positions[f.indices[i + 2]];
      ASSERT_GT(glm::cross(b - a, c - a).y, 0) << "far triangle " << i / 3 << " is folded";
      const engine::Vec3 mid = (a + b + c) / 3.0f;
      ASSERT_GT(mid.y, groundMeshHeight(t, field, mid.x, mid.z)) << "far triangle " << i / 3;
    }
  }
  // Catches a missing tail: the loop alone would pass if the last piece were lost.
  EXPECT_EQ(at, road->indices.size());
  TerrainDef none = t;
  none.track.clear();
  EXPECT_TRUE(roadPieces(none, field, 30).empty());
  // A piece length beyond the whole track still gives one piece, not none.
  EXPECT_EQ(roadPieces(t, field, 1e6f).size(), 1u);
}

TEST(RoadMesh, EachSeasonHasItsOwnTexturedRoadMaterial) {
  engine::EngineConfig config;
  config.assetsDir = OFFROAD_SOURCE_ASSETS;
  engine::Engine e(config);
  auto sink = std::make_shared<engine::MemorySink>();
  // The sink has to be in place before the first material is made, or messages from loading its
  // textures would be missed.
  e.log().addSink(sink);
  std::vector<const engine::Material*> seen;
  for (GroundSeason s : {GroundSeason::Green, GroundSeason::Winter, GroundSeason::Desert}) {
    engine::Material* m = roadMaterial(e, s).get();
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m->texture("_MainTex"), nullptr) << m->name();
    EXPECT_EQ(roadMaterial(e, s).get(), m) << "made once, then shared";
    // Each season is compared with those before it, which covers all three pairs.
    for (const engine::Material* other : seen) EXPECT_NE(other, m);
    seen.push_back(m);
  }
  EXPECT_FALSE(sink->contains("road_")) << "a road texture is missing";
}

}  // namespace
}  // namespace offroad
