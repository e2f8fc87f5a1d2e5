#include "platform/render/ui_painter.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

namespace engine {
namespace {

// A built atlas with the default font and the corner masks, as the renderer makes it.
struct MaskedAtlas {
  ImFontAtlas atlas;
  UiFonts fonts;
  MaskedAtlas() {
    atlas.AddFontDefault();
    const std::vector<int> reserved = reserveCornerMasks(atlas);
    atlas.Build();
    bakeCornerMasks(atlas, reserved, fonts);
  }
  // The alpha of the atlas texel at `u`, `v` (texture coordinates).
  int alphaAt(float u, float v) {
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
    const int x = static_cast<int>(u * static_cast<float>(w)), y = static_cast<int>(v * static_cast<float>(h));
    return pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + 3];
  }
};

TEST(UiPainter, CornerMasksAreOpaqueInsideTheCircleAndClearOutside) {
  MaskedAtlas m;
  ASSERT_FALSE(m.fonts.corners.empty());
  for (const UiFonts::Corner& c : m.fonts.corners) {
    const float du = (c.edgeU - c.centreU) / c.radius, dv = (c.edgeV - c.centreV) / c.radius;
    // Texel centres along the diagonal from the circle's centre outwards: full, then
    // fading, then empty, never rising again.
    int previous = 255;
    for (float t = 0.5f; t < c.radius; t += 1) {
      const int a = m.alphaAt(c.centreU + du * t, c.centreV + dv * t);
      EXPECT_LE(a, previous) << "radius " << c.radius << " at " << t;
      previous = a;
    }
    EXPECT_EQ(m.alphaAt(c.centreU + du * 0.5f, c.centreV + dv * 0.5f), 255) << c.radius;
    if (c.radius >= 3) {  // the smallest mask's outer texel still reaches into the circle
      EXPECT_EQ(m.alphaAt(c.centreU + du * (c.radius - 0.5f), c.centreV + dv * (c.radius - 0.5f)), 0) << c.radius;
    }
    // The border texel outside the centre repeats the opaque inside, so filtering at the
    // seam between a corner and the rest of the shape reads no gap.
    EXPECT_EQ(m.alphaAt(c.centreU - du * 0.5f, c.centreV - dv * 0.5f), 255) << c.radius;
  }
}

TEST(UiPainter, CornerPicksTheMaskNearestInScale) {
  MaskedAtlas m;
  struct Case {
    float radius;
    float mask;
  };
  for (const Case& c : {Case{16, 16}, Case{19, 16}, Case{20, 23}, Case{1, 2}, Case{500, 128}})
    EXPECT_EQ(m.fonts.corner(c.radius)->radius, c.mask) << c.radius;
}

// The pieces of a rounded rectangle cover it exactly once (a gap or an overlap shows on a
// translucent panel), and each corner of the rectangle takes the mask's outer corner.
TEST(UiPainter, RoundedRectPiecesTileTheRectangle) {
  MaskedAtlas m;
  ImDrawListSharedData shared;
  shared.TexUvWhitePixel = m.atlas.TexUvWhitePixel;
  shared.ClipRectFullscreen = ImVec4(-8192, -8192, 8192, 8192);
  struct Case {
    float x0, y0, x1, y1, radius;
    int maxTriangles;
  };
  const Case cases[] = {
      {10, 20, 110, 60, 10, 14},   // a card: corners, bands and middle
      {0, 0, 40, 40, 20, 8},       // a circle: the four corners alone
      {5, 5, 65, 35, 50, 12},      // a pill: the radius clamped to half the height
      {0, 0, 30, 300, 12, 14},     // tall
  };
  for (const Case& c : cases) {
    ImDrawList list(&shared);
    list._ResetForNewFrame();
    list.PushClipRectFullScreen();
    paintRoundedRect(list, m.fonts, c.x0, c.y0, c.x1, c.y1, 0xffffffffu, c.radius);
    const int triangles = list.IdxBuffer.Size / 3;
    EXPECT_LE(triangles, c.maxTriangles) << c.x1;
    double area = 0;
    for (int i = 0; i + 2 < list.IdxBuffer.Size; i += 3) {
      const ImVec2 a = list.VtxBuffer[list.IdxBuffer[i]].pos, b = list.VtxBuffer[list.IdxBuffer[i + 1]].pos,
                   d = list.VtxBuffer[list.IdxBuffer[i + 2]].pos;
      area += std::abs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5;
    }
    EXPECT_NEAR(area, (c.x1 - c.x0) * (c.y1 - c.y0), 1e-2) << c.x1;
    const float r = std::min(c.radius, std::min(c.x1 - c.x0, c.y1 - c.y0) * 0.5f);
    const UiFonts::Corner& mask = *m.fonts.corner(r);
    for (const ImDrawVert& v : list.VtxBuffer) {
      EXPECT_TRUE(v.pos.x >= c.x0 && v.pos.x <= c.x1 && v.pos.y >= c.y0 && v.pos.y <= c.y1) << c.x1;
      const bool cornerX = v.pos.x == c.x0 || v.pos.x == c.x1, cornerY = v.pos.y == c.y0 || v.pos.y == c.y1;
      if (cornerX && cornerY) {
        EXPECT_FLOAT_EQ(v.uv.x, mask.edgeU) << c.x1;
        EXPECT_FLOAT_EQ(v.uv.y, mask.edgeV) << c.x1;
      }
    }
  }
}

}  // namespace
}  // namespace engine
