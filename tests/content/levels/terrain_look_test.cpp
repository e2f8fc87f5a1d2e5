// The ground's look: blend weights by road band, height and slope, and the season's
// terrain material with its textures.
#include <gtest/gtest.h>

#include "content/levels/terrain_look.h"
#include "platform/log/log.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/texture_library.h"
#include "platform/scene/engine.h"
#include "support/temp_dir.h"

namespace offroad {
namespace {

TerrainDef straightTrack() {
  TerrainDef t;
  t.heightScale = 10;
  t.trackWidth = 12;
  // The track runs along x = 0, so a point's x is also its distance from the road's middle.
  t.track = {{0, -100}, {0, 100}};
  return t;
}

TEST(TerrainLook, WeightsFollowTheRoadTheHollowsAndTheSlopes) {
  const TerrainDef t = straightTrack();
  struct Case {
    const char* what;
    float x, height, upness;
    float road, sand, rock;  // expected, each within 0.05
  };
  // The cases also fix which layer wins where two apply: rock covers the road on a steep slope,
  // and the road covers the sand in a hollow. Plain ground has no weight of its own here and shows
  // as three zeros.
  const Case cases[] = {
      {"middle of the road", 0, 0, 1, 1, 0, 0},
      {"beside the road", 30, 0, 1, 0, 0, 0},
      {"hollow beside the road", 30, -6, 1, 0, 1, 0},
      {"steep slope", 30, 0, 0.6f, 0, 0, 1},
      {"steep slope on the road", 0, 0, 0.6f, 0, 0, 1},
      {"road through a hollow", 0, -6, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const engine::Color w = groundWeights(t, c.x, 0, c.height, c.upness);
    EXPECT_NEAR(w.r, c.road, 0.05f);
    EXPECT_NEAR(w.g, c.sand, 0.05f);
    EXPECT_NEAR(w.b, c.rock, 0.05f);
    // The three weights share a total of at most 1, and what they leave is the plain ground's
    // part. The small excess allows for rounding.
    EXPECT_LE(w.r + w.g + w.b, 1.0001f);
  }
  // The band's edge fades instead of ending in a line.
  const float edge = groundWeights(t, t.trackWidth * 0.39f, 0, 0, 1).r;
  // The sample lies 12 * 0.39 = 4.68 from the middle, where the road's weight must be partway
  // between 1 and 0.
  EXPECT_GT(edge, 0.2f);
  EXPECT_LT(edge, 0.8f);
}

TEST(TerrainLook, EachSeasonHasItsMaterialWithEveryGroundTexture) {
  engine::EngineConfig config;
  config.assetsDir = OFFROAD_SOURCE_ASSETS;
  engine::Engine e(config);
  auto sink = std::make_shared<engine::MemorySink>();
  e.log().addSink(sink);
  for (GroundSeason s : {GroundSeason::Green, GroundSeason::Winter, GroundSeason::Desert}) {
    engine::Ref<engine::Material> m = groundMaterial(e, s);
    ASSERT_TRUE(m);
    EXPECT_EQ(m.get()->shader()->name(), "Terrain");
    for (const char* tex : {"_GroundTex", "_DirtTex", "_RockTex", "_SandTex", "_DetailTex"})
      EXPECT_NE(m.get()->texture(tex), nullptr) << m.get()->name() << " " << tex;
    EXPECT_EQ(groundMaterial(e, s).get(), m.get()) << "made once, then shared";
  }
  // Winter must bring its own ground texture; the checks in the loop would also pass if both
  // seasons shared one.
  EXPECT_NE(groundMaterial(e, GroundSeason::Winter).get()->texture("_GroundTex"),
            groundMaterial(e, GroundSeason::Green).get()->texture("_GroundTex"));
  // Any log entry at all fails this, whatever its text, so the materials have to load in silence.
  EXPECT_EQ(sink->entries().size(), 0u);
}

TEST(TextureLibrary, LoadsOncePerNameAndReportsAMissingFileOnce) {
  testsupport::TempDir dir;
  engine::EngineConfig config;
  config.assetsDir = OFFROAD_SOURCE_ASSETS;
  engine::Engine e(config);
  engine::Ref<engine::ImageTexture> grass = engine::textures(e).get("ground_grass");
  ASSERT_TRUE(grass);
  EXPECT_EQ(grass.get()->width(), 256);
  EXPECT_EQ(grass.get()->height(), 256);
  EXPECT_EQ(grass.get()->wrap, engine::TextureWrap::Repeat);
  // The same object must come back, not an equal copy.
  EXPECT_EQ(engine::textures(e).get("ground_grass").get(), grass.get());

  // Added after the good load, so the count below starts with the missing name.
  auto sink = std::make_shared<engine::MemorySink>();
  e.log().addSink(sink);
  EXPECT_FALSE(engine::textures(e).get("no_such_texture"));
  EXPECT_FALSE(engine::textures(e).get("no_such_texture"));
  // Both requests come back empty, but only the first is logged, so a texture asked for again and
  // again can't flood the log.
  EXPECT_EQ(sink->count("render: texture"), 1u);
}

}  // namespace
}  // namespace offroad
