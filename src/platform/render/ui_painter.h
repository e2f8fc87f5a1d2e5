#pragma once
// Paints the retained user interface (panels, images, fills, generated icons, text) and
// the debug GUI's text into Dear ImGui draw lists. The renderer owns the fonts and
// passes them in; nothing here touches GL.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/ui/ui_system.h"

struct ImDrawList;
struct ImFont;
struct ImFontAtlas;

namespace engine {

class Texture;

// DejaVu Sans and DejaVu Sans Bold baked at a few sizes; text is drawn from the nearest.
// The same atlas holds quarter-circle coverage masks at a few radii: a rounded corner or
// a circle is then one textured quad per quarter instead of a fan of triangles with an
// anti-aliased fringe, which a software rasteriser pays for per triangle.
struct UiFonts {
  struct Baked {
    ImFont* font = nullptr;
    float size = 0;
    bool bold = false;
  };
  // One mask: the atlas coordinates of the circle's centre and of the point one radius
  // away along both axes.
  struct Corner {
    float radius = 0;
    float centreU = 0, centreV = 0, edgeU = 0, edgeV = 0;
  };
  std::vector<Baked> baked;
  std::vector<Corner> corners;  // smallest radius first; empty: shapes fall back to fans
  // The font to draw `pixels`-high text with.
  ImFont* pick(float pixels, bool bold) const;
  // The mask to draw a corner of `radius` pixels with (nearest in scale), or null.
  const Corner* corner(float radius) const;
};

// Reserves room for the corner masks in `atlas` (before it is built) ...
std::vector<int> reserveCornerMasks(ImFontAtlas& atlas);
// ... and, once it is built, draws them there and records them in `fonts`.
void bakeCornerMasks(ImFontAtlas& atlas, const std::vector<int>& reserved, UiFonts& fonts);

// A filled rectangle with rounded corners of `radius` (clamped to half its shorter
// side), anti-aliased through the corner masks; ImGui's own fan when there are none.
void paintRoundedRect(ImDrawList& list, const UiFonts& fonts, float x0, float y0, float x1, float y1, uint32_t color,
                      float radius);

// A texture's id for the draw list, or 0 when it has no GPU copy.
using TextureIdSource = std::function<uint64_t(Texture&)>;

void paintUiItem(ImDrawList& list, const UiDrawItem& item, const UiFonts& fonts, const TextureIdSource& textures);

// Text in a rectangle, aligned (-1 left/top, 0 centre, 1 right/bottom), wrapped at the
// rectangle's width when `wrap` is set, clipped to it.
void paintText(ImDrawList& list, const UiFonts& fonts, std::string_view text, const ScreenRect& rect, float pixels,
               bool bold, uint32_t color, int alignX, int alignY, bool wrap);

// Draws a generated icon centred in `rect` (in its largest square); false for unknown names.
bool paintSprite(ImDrawList& list, std::string_view name, const ScreenRect& rect, uint32_t color,
                 const UiFonts* fonts = nullptr);
// Every sprite name paintSprite knows.
const std::vector<std::string_view>& spriteNames();

uint32_t packColor(const Color& c);

}  // namespace engine
