/*
 * Halves small RGBA8 images with engine::halveRgba8 and compares the result with averages worked
 * out by hand. A case lists red values alone: image() widens them to four bytes a texel and reds()
 * takes them back out. The other channels are constant across the image, so averaging has to leave
 * them unchanged.
 */
#include "platform/render/mip_chain.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One channel's values in an RGBA8 image whose other channels are fixed, for short cases.
std::vector<uint8_t> image(const std::vector<uint8_t>& red) {
  std::vector<uint8_t> rgba;
  for (uint8_t r : red) rgba.insert(rgba.end(), {r, 10, 200, 255});
  return rgba;
}

std::vector<uint8_t> reds(const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < rgba.size(); i += 4) out.push_back(rgba[i]);
  return out;
}

TEST(MipChain, EachTexelIsTheRoundedAverageOfTheFourAboveIt) {
  struct Case {
    const char* name;
    int width, height;
    std::vector<uint8_t> red;
    std::vector<uint8_t> want;
  };
  // In Square the right-hand block is 100 + 101 + 255 + 255 = 711, and 711 / 4 = 177.75 rounds to
  // 178. Where one side is a single texel, pairs are averaged along the other: 200 and 255 give
  // 227.5, so 228.
  const Case cases[] = {
      {"Square", 4, 2, {0, 10, 100, 101, 20, 30, 255, 255}, {15, 178}},
      {"RoundsHalfUp", 2, 2, {0, 0, 1, 1}, {1}},
      {"OddSizeDropsTheLastColumn", 3, 2, {4, 8, 250, 4, 8, 250}, {6}},
      {"OneTexelWide", 1, 4, {0, 100, 200, 255}, {50, 228}},
      {"OneTexelHigh", 2, 1, {3, 4}, {4}},
      {"OneTexel", 1, 1, {77}, {77}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> out;
    engine::halveRgba8(image(c.red).data(), c.width, c.height, out);
    EXPECT_EQ(reds(out), c.want);
    ASSERT_EQ(out.size(), c.want.size() * 4);
    for (size_t i = 0; i < out.size(); i += 4) {
      EXPECT_EQ(out[i + 1], 10);
      EXPECT_EQ(out[i + 2], 200);
      EXPECT_EQ(out[i + 3], 255);
    }
  }
}

}  // namespace
