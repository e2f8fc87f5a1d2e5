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
