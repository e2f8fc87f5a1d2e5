#include "content/levels/terrain_shape.h"

#include <cmath>

#include <gtest/gtest.h>

namespace offroad {
namespace {

TEST(TerrainShape, FlatPadAtTheOriginAndDeterministicNoise) {
  TerrainDef t;
  t.seed = 42;
  t.heightScale = 10;
  EXPECT_FLOAT_EQ(terrainHeight(t, 0, 0), 0);
  EXPECT_FLOAT_EQ(terrainHeight(t, 5, -5), 0);
  EXPECT_FLOAT_EQ(terrainHeight(t, 60, 30), terrainHeight(t, 60, 30));
  TerrainDef other = t;
  other.seed = 43;
  EXPECT_NE(terrainHeight(t, 60, 30), terrainHeight(other, 60, 30));
  auto h = terrainHeights(t);
  EXPECT_EQ(h.size(), static_cast<size_t>(t.resolution * t.resolution));
  // The rim rises at the edge so vehicles stay on the map.
  EXPECT_GT(terrainHeight(t, t.size / 2, 0), terrainHeight(t, 0, 0) + 5);
}

TEST(TerrainShape, TrackBandIsSmootherThanTheLandAround) {
  TerrainDef t;
  t.seed = 9;
  t.heightScale = 12;
  t.octaves = 5;
  t.trackFlatness = 1;
  t.track = {{-100, 40}, {100, 40}};
  // Sum of height changes between neighbouring samples along a line, on and off the track.
  auto roughness = [&](float z) {
    float sum = 0;
    for (float x = -80; x < 80; x += 1) sum += std::abs(terrainHeight(t, x + 1, z) - terrainHeight(t, x, z));
    return sum;
  };
  EXPECT_LT(roughness(40), roughness(80) * 0.7f);
}

}  // namespace
}  // namespace offroad

namespace offroad {
namespace {

float headingDeg(engine::Vec2 d) { return std::atan2(d.x, d.y) * engine::Rad2Deg; }

TEST(TrackCurve, CornersBecomeArcsThatStartAndEndWhereTheRouteDoes) {
  const std::vector<engine::Vec2> route = {{0, -80}, {0, 0}, {60, 0}, {60, 40}};
  const TrackCurve curve(route);
  const auto& p = curve.points();
  ASSERT_GT(p.size(), 4u);
  EXPECT_EQ(p.front(), route.front());
  EXPECT_EQ(p.back(), route.back());
  // The heading turns a few degrees at a time, never in one kink.
  for (size_t i = 1; i + 1 < p.size(); ++i) {
    float turn = std::abs(headingDeg(p[i + 1] - p[i]) - headingDeg(p[i] - p[i - 1]));
    turn = std::min(turn, 360 - turn);
    EXPECT_LT(turn, 7.0f) << "at point " << i;
  }
  // A right angle is cut by at most the largest arc's sagitta; the curve is shorter.
  EXPECT_LT(curve.nearest({0, 0}).distance, 12 * (std::sqrt(2.0f) - 1) + 0.1f);
  EXPECT_GT(curve.nearest({0, 0}).distance, 1.0f);
  EXPECT_LT(curve.length(), 80 + 60 + 40);
  // Along the curve, points and distances agree.
  const TrackCurve::Nearest n = curve.nearest(curve.pointAt(100));
  EXPECT_NEAR(n.along, 100, 0.01f);
  EXPECT_NEAR(n.distance, 0, 0.01f);
}

TerrainDef roughLand() {
  TerrainDef t;
  t.seed = 77;
  t.heightScale = 14;
  t.octaves = 5;
  t.trackWidth = 12;
  t.trackFlatness = 0.5f;
  t.track = {{-90, -90}, {-20, -60}, {10, 20}, {80, 60}};
  return t;
}

TEST(TerrainShape, TheRoadIsLevelAcrossWhateverTheLandDoes) {
  for (bool ridged : {false, true}) {
    SCOPED_TRACE(ridged ? "ridged" : "rolling");
    TerrainDef t = roughLand();
    t.ridged = ridged;
    t.tilt = {0.05f, -0.08f};
    const TerrainShape shape(t);
    const TrackCurve& curve = shape.track();
    const float half = roadHalfWidth(t);
    for (float s = 40; s < curve.length() - 40; s += 7) {
      const engine::Vec2 c = curve.pointAt(s), d = curve.directionAt(s);
      if (glm::length(c) < 32) continue;  // the pad round the origin is level as a whole instead
      const engine::Vec2 right{d.y, -d.x};
      const float mid = shape.height(c.x, c.y);
      EXPECT_NEAR(shape.height(c.x + right.x * half, c.y + right.y * half), mid, 0.05f) << "at " << s;
      EXPECT_NEAR(shape.height(c.x - right.x * half, c.y - right.y * half), mid, 0.05f) << "at " << s;
    }
  }
}

TEST(TerrainShape, ACanyonSinksTheRoadAndARidgeRaisesIt) {
  const TerrainDef flat = roughLand();
  const engine::Vec2 onRoad = TrackCurve(flat.track).pointAt(90);
  const engine::Vec2 farAway{-60, 60};
  for (float depth : {12.0f, -9.0f}) {
    SCOPED_TRACE(depth);
    TerrainDef t = flat;
    t.trackDepth = depth;
    EXPECT_NEAR(terrainHeight(t, onRoad.x, onRoad.y), terrainHeight(flat, onRoad.x, onRoad.y) - depth, 0.01f);
    EXPECT_FLOAT_EQ(terrainHeight(t, farAway.x, farAway.y), terrainHeight(flat, farAway.x, farAway.y));
  }
}

TEST(TerrainShape, ARiverIsDeepExceptAtTheFordWhereItCrossesTheRoad) {
  TerrainDef t = roughLand();
  t.track = {{-100, 0}, {100, 0}};
  RiverDef river;
  river.path = {{30, -100}, {30, 100}};
  river.width = 10;
  river.depth = 3;
  river.bank = 1.5f;
  river.fordDepth = 0.4f;
  t.rivers = {river};
  const TerrainShape shape(t);
  ASSERT_TRUE(shape.riverCrossing(0));
  EXPECT_NEAR(shape.riverCrossing(0)->x, 30, 0.01f);
  EXPECT_NEAR(shape.riverCrossing(0)->y, 0, 0.01f);
  const float surface = shape.riverSurface(0);
  EXPECT_NEAR(surface, shape.roadLevel({30, 0}) - 1.5f, 0.01f);
  EXPECT_NEAR(shape.height(30, 0), surface - 0.4f, 0.01f) << "the ford";
  EXPECT_NEAR(shape.height(30, 40), std::min(surface - 3, shape.height(30, 40)), 0.01f);
  EXPECT_LE(shape.height(30, 40), surface - 3 + 0.01f) << "deep water away from the road";
  // The road outside the river's banks keeps its own level.
  EXPECT_NEAR(shape.height(60, 0), shape.roadLevel({60, 0}), 0.01f);
}

// A lake's bed is a bowl under its water: deepest inside, rising smoothly to the shore
// and to the footprint's edge, bounded in depth; dry land in the lake (an island), the
// road beside it and the surface itself keep their heights, as does anything placed.
TEST(TerrainShape, ALakeBedDeepensFromTheShoreUnderAnUnmovedSurface) {
  TerrainDef t;
  t.heightScale = 0;  // flat land, so every change is the lake's
  t.hills = {{{50, 4}, 14, 1}};  // an island in the lake
  t.track = {{30, -100}, {30, 100}};  // the road runs along the lake's west edge
  TerrainDef dry = t;
  t.lakes = {{{45, 0}, {15, 25}, 0, 0.2f}};
  const TerrainShape shape(t), before(dry);
  const float surface = shape.lakeSurface(0);
  EXPECT_FLOAT_EQ(surface, before.height(45, 0) + 0.2f);
  EXPECT_FLOAT_EQ(groundedPosition(t, {45, 0.2f, 0}).y, surface);

  // Deep in the middle, within the water's volume; untouched outside the footprint.
  EXPECT_GT(surface - shape.height(42, -12), 0.8f);
  for (float z : {-30.0f, 30.0f}) EXPECT_FLOAT_EQ(shape.height(45, z), before.height(45, z));
  EXPECT_FLOAT_EQ(shape.height(50, 4), before.height(50, 4));  // the island's top
  for (float z = -40; z <= 40; z += 2) EXPECT_FLOAT_EQ(shape.height(30, z), before.height(30, z)) << z;

  // Nowhere deeper than the volume reaches, nowhere raised, and no steps: the bed's
  // grade stays that of a bank one can see down, not a cliff.
  for (float x = 28; x <= 62; x += 0.5f)
    for (float z = -28; z <= 28; z += 0.5f) {
      const float h = shape.height(x, z);
      EXPECT_LE(h, before.height(x, z) + 1e-5f);
      EXPECT_GT(h, surface - 1.5f);
      EXPECT_LT(std::abs(shape.height(x + 0.5f, z) - h), 0.5f) << x << "," << z;
      EXPECT_LT(std::abs(shape.height(x, z + 0.5f) - h), 0.5f) << x << "," << z;
    }
  // Deepening inward from the footprint's far edge.
  float last = shape.height(60, 0) + 1;
  for (float x = 60; x >= 56; x -= 0.5f) {
    EXPECT_LE(shape.height(x, 20), last) << x;
    last = shape.height(x, 20);
  }
}

}  // namespace
}  // namespace offroad
