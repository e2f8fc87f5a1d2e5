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

namespace engine {

class Texture;

// DejaVu Sans and DejaVu Sans Bold baked at a few sizes; text is drawn from the nearest.
struct UiFonts {
  struct Baked {
    ImFont* font = nullptr;
    float size = 0;
    bool bold = false;
  };
  std::vector<Baked> baked;
  // The font to draw `pixels`-high text with.
  ImFont* pick(float pixels, bool bold) const;
};

// A texture's id for the draw list, or 0 when it has no GPU copy.
using TextureIdSource = std::function<uint64_t(Texture&)>;

void paintUiItem(ImDrawList& list, const UiDrawItem& item, const UiFonts& fonts, const TextureIdSource& textures);

// Text in a rectangle, aligned (-1 left/top, 0 centre, 1 right/bottom), wrapped at the
// rectangle's width when `wrap` is set, clipped to it.
void paintText(ImDrawList& list, const UiFonts& fonts, std::string_view text, const ScreenRect& rect, float pixels,
               bool bold, uint32_t color, int alignX, int alignY, bool wrap);

// Draws a generated icon centred in `rect` (in its largest square); false for unknown names.
bool paintSprite(ImDrawList& list, std::string_view name, const ScreenRect& rect, uint32_t color);
// Every sprite name paintSprite knows.
const std::vector<std::string_view>& spriteNames();

uint32_t packColor(const Color& c);

}  // namespace engine
