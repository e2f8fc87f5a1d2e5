#include "platform/render/ui_painter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/render/texture.h"

namespace engine {

// Index:
// [Section] Fonts and text  the baked fonts, wrapping, aligned and clipped text
// [Section] Round shapes    the corner masks, rounded rectangles and circles
// [Section] Sprites         the control canvases' sprites, drawn with a pen in a unit square
// [Section] Widgets         panels, images (filled, sliced, radial) and text items

uint32_t packColor(const Color& c) {
  auto b = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

namespace {
uint32_t withAlpha(uint32_t col, float factor) {
  const float a = static_cast<float>(col >> 24) * factor;
  return (col & 0x00ffffffu) | (static_cast<uint32_t>(std::clamp(a, 0.0f, 255.0f)) << 24);
}
}  // namespace

// [Section] Fonts and text -------------------------------------------------------

ImFont* UiFonts::pick(float pixels, bool bold) const {
  // Shrinking a larger bake looks better than enlarging a smaller one: take the smallest
  // bake that is nearly big enough, else the largest there is.
  const Baked* bigEnough = nullptr;
  const Baked* largest = nullptr;
  for (const Baked& b : baked) {
    if (b.bold != bold) continue;
    if (b.size >= pixels * 0.8f && (!bigEnough || b.size < bigEnough->size)) bigEnough = &b;
    if (!largest || b.size > largest->size) largest = &b;
  }
  if (const Baked* b = bigEnough ? bigEnough : largest) return b->font;
  return baked.empty() ? nullptr : baked.front().font;
}

void paintText(ImDrawList& list, const UiFonts& fonts, std::string_view text, const ScreenRect& rect, float pixels,
               bool bold, uint32_t color, int alignX, int alignY, bool wrap) {
  ImFont* font = fonts.pick(pixels, bold);
  if (!font || text.empty() || pixels <= 0) return;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  const float wrapWidth = wrap ? std::max(rect.width, 1.0f) : 0.0f;
  const ImVec2 size = font->CalcTextSizeA(pixels, FLT_MAX, wrapWidth, begin, end);
  ImVec2 pos{rect.x, rect.y};
  if (alignX == 0) pos.x += (rect.width - size.x) * 0.5f;
  if (alignX > 0) pos.x += rect.width - size.x;
  if (alignY == 0) pos.y += (rect.height - size.y) * 0.5f;
  if (alignY > 0) pos.y += rect.height - size.y;
  // Wrapped lines are each laid out from the left edge by ImGui, so centre them line by line.
  if (wrap && alignX != -1 && size.x > 0) {
    const char* line = begin;
    float y = pos.y;
    while (line < end) {
      const char* lineEnd = font->CalcWordWrapPositionA(pixels / font->FontSize, line, end, wrapWidth);
      if (lineEnd == line) lineEnd = line + 1;
      const ImVec2 ls = font->CalcTextSizeA(pixels, FLT_MAX, 0, line, lineEnd);
      const float x = alignX == 0 ? rect.x + (rect.width - ls.x) * 0.5f : rect.x + rect.width - ls.x;
      list.AddText(font, pixels, {std::floor(x), std::floor(y)}, color, line, lineEnd);
      y += pixels * font->Ascent / font->FontSize - pixels * font->Descent / font->FontSize;
      line = lineEnd;
      while (line < end && (*line == ' ' || *line == '\n')) ++line;
    }
    return;
  }
  const ImVec4 clip{rect.x - 2, rect.y - pixels, rect.x + rect.width + 2, rect.y + rect.height + pixels};
  list.AddText(font, pixels, {std::floor(pos.x), std::floor(pos.y)}, color, begin, end, wrapWidth, &clip);
}

// [Section] Round shapes -----------------------------------------------------------

namespace {

// Radii about a factor of 1.4 apart: a mask drawn at the nearest one is scaled by at most
// 1.2 either way, so its edge stays about a pixel wide. Larger corners stretch the largest.
constexpr int CornerRadii[] = {2, 3, 4, 6, 8, 11, 16, 23, 32, 45, 64, 90, 128};

}  // namespace

std::vector<int> reserveCornerMasks(ImFontAtlas& atlas) {
  std::vector<int> ids;
  // A texel of border on every side repeats the mask's edge, so filtering at the quad's
  // edges reads no neighbour in the atlas.
  for (int r : CornerRadii) ids.push_back(atlas.AddCustomRectRegular(r + 2, r + 2));
  return ids;
}

void bakeCornerMasks(ImFontAtlas& atlas, const std::vector<int>& reserved, UiFonts& fonts) {
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
  fonts.corners.clear();
  if (!pixels || reserved.size() != std::size(CornerRadii)) return;
  for (size_t m = 0; m < reserved.size(); ++m) {
    const ImFontAtlasCustomRect* rect = reserved[m] >= 0 ? atlas.GetCustomRectByIndex(reserved[m]) : nullptr;
    if (!rect || !rect->IsPacked()) return;
    const int r = CornerRadii[m];
    for (int y = 0; y < r + 2; ++y)
      for (int x = 0; x < r + 2; ++x) {
        // Texel (k, l) of the quarter spans [k-1, k] x [l-1, l] from the centre; its
        // coverage ramps over one texel across the circle, as the fans' fringes do.
        const float cx = static_cast<float>(std::clamp(x, 1, r)) - 0.5f;
        const float cy = static_cast<float>(std::clamp(y, 1, r)) - 0.5f;
        const float cover = std::clamp(static_cast<float>(r) + 0.5f - std::sqrt(cx * cx + cy * cy), 0.0f, 1.0f);
        uint8_t* px = pixels + (static_cast<size_t>(rect->Y + y) * static_cast<size_t>(width) + rect->X + x) * 4;
        px[0] = px[1] = px[2] = 255;
        px[3] = static_cast<uint8_t>(std::lround(cover * 255.0f));
      }
    UiFonts::Corner c;
    c.radius = static_cast<float>(r);
    c.centreU = static_cast<float>(rect->X + 1) * atlas.TexUvScale.x;
    c.centreV = static_cast<float>(rect->Y + 1) * atlas.TexUvScale.y;
    c.edgeU = static_cast<float>(rect->X + 1 + r) * atlas.TexUvScale.x;
    c.edgeV = static_cast<float>(rect->Y + 1 + r) * atlas.TexUvScale.y;
    fonts.corners.push_back(c);
  }
}

const UiFonts::Corner* UiFonts::corner(float radius) const {
  const Corner* best = nullptr;
  float bestScale = 0;
  for (const Corner& c : corners) {
    const float scale = std::abs(std::log(radius / c.radius));
    if (!best || scale < bestScale) {
      best = &c;
      bestScale = scale;
    }
  }
  return best;
}

void paintRoundedRect(ImDrawList& list, const UiFonts& fonts, float x0, float y0, float x1, float y1, uint32_t color,
                      float radius) {
  if ((color & IM_COL32_A_MASK) == 0 || x1 <= x0 || y1 <= y0) return;
  const float r = std::min(radius, std::min(x1 - x0, y1 - y0) * 0.5f);
  const UiFonts::Corner* c = r >= 1 ? fonts.corner(r) : nullptr;
  if (!c) {
    list.AddRectFilled({x0, y0}, {x1, y1}, color, radius);
    return;
  }
  // Four corner quads, then the cross between them: the pieces meet edge to edge, so a
  // translucent shape has no seam.
  const bool band = x1 - x0 > 2 * r, middle = y1 - y0 > 2 * r;
  const int quads = 4 + (band ? 2 : 0) + (middle ? 1 : 0);
  list.PrimReserve(quads * 6, quads * 4);
  const float cu = c->centreU, cv = c->centreV, eu = c->edgeU, ev = c->edgeV;
  list.PrimRectUV({x0, y0}, {x0 + r, y0 + r}, {eu, ev}, {cu, cv}, color);
  list.PrimRectUV({x1 - r, y0}, {x1, y0 + r}, {cu, ev}, {eu, cv}, color);
  list.PrimRectUV({x0, y1 - r}, {x0 + r, y1}, {eu, cv}, {cu, ev}, color);
  list.PrimRectUV({x1 - r, y1 - r}, {x1, y1}, {cu, cv}, {eu, ev}, color);
  if (band) {
    list.PrimRect({x0 + r, y0}, {x1 - r, y0 + r}, color);
    list.PrimRect({x0 + r, y1 - r}, {x1 - r, y1}, color);
  }
  if (middle) list.PrimRect({x0, y0 + r}, {x1, y1 - r}, color);
}

// [Section] Sprites ----------------------------------------------------------------
// The sprites of the engine's own control canvases (steering wheel, arrows, pedals,
// joystick) and the round shapes, drawn with a pen in a unit square (x right, y down)
// scaled into the target square. The game builds its icons from widgets itself.

namespace {

struct Pen {
  ImDrawList& dl;
  ImVec2 origin;
  float size;
  uint32_t col;
  const UiFonts* fonts;  // for round shapes from the corner masks; null draws fans
  ImVec2 p(float x, float y) const { return {origin.x + x * size, origin.y + y * size}; }
  float w(float t) const { return t * size; }
  uint32_t shade(float alpha) const { return withAlpha(col, alpha); }
  void rect(float x0, float y0, float x1, float y1, float round = 0, uint32_t c = 0) const {
    dl.AddRectFilled(p(x0, y0), p(x1, y1), c ? c : col, w(round));
  }
  void circle(float x, float y, float r, uint32_t c = 0) const {
    const ImVec2 m = p(x, y);
    if (fonts) paintRoundedRect(dl, *fonts, m.x - w(r), m.y - w(r), m.x + w(r), m.y + w(r), c ? c : col, w(r));
    else dl.AddCircleFilled(m, w(r), c ? c : col, 40);
  }
  void ring(float x, float y, float r, float t, uint32_t c = 0) const { dl.AddCircle(p(x, y), w(r), c ? c : col, 48, w(t)); }
  void line(float x0, float y0, float x1, float y1, float t, uint32_t c = 0) const {
    dl.AddLine(p(x0, y0), p(x1, y1), c ? c : col, w(t));
  }
  void poly(std::initializer_list<ImVec2> unitPoints, uint32_t c = 0) const {
    std::vector<ImVec2> pts;
    for (const ImVec2& u : unitPoints) pts.push_back(p(u.x, u.y));
    dl.AddConvexPolyFilled(pts.data(), static_cast<int>(pts.size()), c ? c : col);
  }
};

void chevron(const Pen& s, float angle) {
  // A filled arrow head pointing along `angle` (0 = right).
  const float c = std::cos(angle), n = std::sin(angle);
  auto r = [&](float x, float y) { return ImVec2{0.5f + x * c - y * n, 0.5f + x * n + y * c}; };
  s.poly({r(0.34f, 0), r(-0.22f, 0.34f), r(-0.22f, -0.34f)});
}

void steeringWheel(const Pen& s) {
  s.ring(0.5f, 0.5f, 0.38f, 0.1f);
  s.circle(0.5f, 0.5f, 0.1f);
  s.line(0.5f, 0.5f, 0.14f, 0.44f, 0.09f);
  s.line(0.5f, 0.5f, 0.86f, 0.44f, 0.09f);
  s.line(0.5f, 0.5f, 0.5f, 0.88f, 0.09f);
}

void pedal(const Pen& s) {
  s.poly({{0.3f, 0.1f}, {0.72f, 0.1f}, {0.8f, 0.9f}, {0.22f, 0.9f}});
  const uint32_t groove = s.shade(0.5f) & 0xff000000u;
  for (int i = 0; i < 4; ++i) {
    const float y = 0.25f + i * 0.17f;
    s.line(0.33f, y, 0.69f, y, 0.04f, groove);
  }
}

// A lever with a grip and a release button, for the handbrake.
void handbrake(const Pen& s) {
  s.line(0.3f, 0.82f, 0.66f, 0.26f, 0.12f);
  s.circle(0.7f, 0.22f, 0.12f);
  s.circle(0.7f, 0.22f, 0.05f, s.shade(0.5f) & 0xff000000u);
  s.rect(0.18f, 0.8f, 0.5f, 0.9f, 0.03f);
}

void circle(const Pen& s) { s.circle(0.5f, 0.5f, 0.5f); }

void ringIcon(const Pen& s) { s.ring(0.5f, 0.5f, 0.44f, 0.1f); }

struct SpriteEntry {
  std::string_view name;
  void (*draw)(const Pen&);
};

const SpriteEntry Sprites[] = {
    {"arrow_left", [](const Pen& s) { chevron(s, Pi); }},
    {"arrow_right", [](const Pen& s) { chevron(s, 0); }},
    {"steering_wheel", steeringWheel},
    {"pedal_brake", pedal},
    {"pedal_throttle", pedal},
    {"handbrake", handbrake},
    {"joystick_pad", ringIcon},
    {"joystick_knob", circle},
    {"circle", circle},
    {"ring", ringIcon},
};

}  // namespace

const std::vector<std::string_view>& spriteNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> n;
    for (const auto& s : Sprites) n.push_back(s.name);
    return n;
  }();
  return names;
}

bool paintSprite(ImDrawList& list, std::string_view name, const ScreenRect& rect, uint32_t color,
                 const UiFonts* fonts) {
  for (const auto& s : Sprites) {
    if (s.name != name) continue;
    const float side = std::min(rect.width, rect.height);
    const Pen pen{list, {rect.x + (rect.width - side) * 0.5f, rect.y + (rect.height - side) * 0.5f}, side, color,
                  fonts};
    s.draw(pen);
    return true;
  }
  return false;
}

// [Section] Widgets ------------------------------------------------------------------

namespace {

// The part of a rectangle from the top centre clockwise through `fraction` of a turn.
void radialFill(ImDrawList& dl, const ScreenRect& r, float fraction, uint32_t col, bool round) {
  const ImVec2 c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  const float end = fraction * 2 * Pi;
  std::vector<float> angles{0};
  if (round) {
    const int steps = std::max(2, static_cast<int>(fraction * 64));
    for (int i = 1; i <= steps; ++i) angles.push_back(end * i / steps);
  } else {
    const float hx = r.width * 0.5f, hy = r.height * 0.5f;
    const float corner = std::atan2(hx, hy);  // angle of the top-right corner from "up"
    for (float a : {corner, Pi - corner, Pi + corner, 2 * Pi - corner})
      if (a < end) angles.push_back(a);
    angles.push_back(end);
  }
  auto at = [&](float a) {
    const float dx = std::sin(a), dy = -std::cos(a);
    if (round) return ImVec2{c.x + dx * r.width * 0.5f, c.y + dy * r.height * 0.5f};
    const float t = std::min(std::abs(dx) > 1e-6f ? r.width * 0.5f / std::abs(dx) : 1e9f,
                             std::abs(dy) > 1e-6f ? r.height * 0.5f / std::abs(dy) : 1e9f);
    return ImVec2{c.x + dx * t, c.y + dy * t};
  };
  // Without anti-aliasing the fan's triangles share their edges exactly, so no hairline
  // seams show between them.
  const ImDrawListFlags flags = dl.Flags;
  dl.Flags &= ~ImDrawListFlags_AntiAliasedFill;
  for (size_t i = 0; i + 1 < angles.size(); ++i) dl.AddTriangleFilled(c, at(angles[i]), at(angles[i + 1]), col);
  dl.Flags = flags;
}

// Recolours the vertices from `first` on by their height in `r`: `top` at its top edge,
// `bottom` at its bottom edge.
void shadeVertically(ImDrawList& dl, int first, const ScreenRect& r, const Color& top, const Color& bottom) {
  const float span = std::max(r.height, 1e-3f);
  for (int i = first; i < dl.VtxBuffer.Size; ++i) {
    ImDrawVert& v = dl.VtxBuffer[i];
    const float t = std::clamp((v.pos.y - r.y) / span, 0.0f, 1.0f);
    // Anti-aliased fringes keep their own fade-out on top of the gradient.
    const float fringe = static_cast<float>(v.col >> 24) / 255.0f / std::max(top.a, 1e-3f);
    Color c = top + (bottom - top) * t;
    c.a *= std::min(fringe, 1.0f);
    v.col = packColor(c);
  }
}

void paintImage(ImDrawList& dl, const UiDrawItem& item, const UiFonts& fonts, const TextureIdSource& textures) {
  const Image& img = *item.image;
  ScreenRect r = item.rect;
  const uint32_t col = packColor(item.color);
  const float rounding = std::min(img.cornerRadius * item.unitScale, std::min(r.width, r.height) * 0.5f);
  const bool round = img.sprite == "circle" || img.sprite == "ring";
  bool clipped = false;
  if (img.filled && img.fillMethod != FillMethod::Radial360) {
    const float f = img.fillAmount();
    if (f <= 0) return;
    ScreenRect clip = r;
    if (img.fillMethod == FillMethod::Horizontal) clip.width *= f;
    if (img.fillMethod == FillMethod::Vertical) {
      clip.y += clip.height * (1 - f);
      clip.height *= f;
    }
    dl.PushClipRect({clip.x, clip.y}, {clip.x + clip.width, clip.y + clip.height}, true);
    clipped = true;
  }
  if (img.filled && img.fillMethod == FillMethod::Radial360 && img.fillAmount() < 1) {
    if (img.fillAmount() > 0) radialFill(dl, r, img.fillAmount(), col, round);
  } else if (Texture* t = img.texture.get(); t && textures) {
    if (const uint64_t id = textures(*t)) {
      // Textures keep row 0 at the bottom; draw lists put v = 0 at the top.
      dl.AddImageRounded(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id)), {r.x, r.y},
                         {r.x + r.width, r.y + r.height}, {0, 1}, {1, 0}, col, rounding);
    }
  } else if (!img.sprite.empty()) {
    if (!paintSprite(dl, img.sprite, r, col, &fonts))
      paintRoundedRect(dl, fonts, r.x, r.y, r.x + r.width, r.y + r.height, col, rounding);
  } else if (img.gradient) {
    // Draw the shape, then recolour its vertices from top to bottom, alpha included; the
    // bottom fades with the item as the top does.
    const int first = dl.VtxBuffer.Size;
    paintRoundedRect(dl, fonts, r.x, r.y, r.x + r.width, r.y + r.height, col, rounding);
    Color bottom = img.gradientColor;
    bottom.a *= img.color.a > 0 ? item.color.a / img.color.a : 0.0f;
    shadeVertically(dl, first, r, item.color, bottom);
  } else {
    paintRoundedRect(dl, fonts, r.x, r.y, r.x + r.width, r.y + r.height, col, rounding);
  }
  if (clipped) dl.PopClipRect();
  if (img.outlineWidth > 0 && img.outlineColor.a > 0) {
    const float t = img.outlineWidth * item.unitScale;
    Color oc = img.outlineColor;
    oc.a *= item.color.a / std::max(img.color.a, 1e-3f);
    dl.AddRect({r.x + t * 0.5f, r.y + t * 0.5f}, {r.x + r.width - t * 0.5f, r.y + r.height - t * 0.5f}, packColor(oc),
               std::max(rounding - t * 0.5f, 0.0f), 0, t);
  }
  if (item.focused) {
    const float t = 3 * item.unitScale, g = 4 * item.unitScale;
    dl.AddRect({r.x - g, r.y - g}, {r.x + r.width + g, r.y + r.height + g}, packColor({1, 0.69f, 0.125f, 1}),
               rounding + g, 0, t);
  }
}

}  // namespace

void paintUiItem(ImDrawList& dl, const UiDrawItem& item, const UiFonts& fonts, const TextureIdSource& textures) {
  if (item.kind == UiDrawItem::Kind::Image) {
    paintImage(dl, item, fonts, textures);
    return;
  }
  const Text& t = *item.text;
  const int alignX = t.alignment == TextAlign::Left ? -1 : (t.alignment == TextAlign::Right ? 1 : 0);
  paintText(dl, fonts, t.text, item.rect, t.fontSize * item.unitScale, t.bold, packColor(item.color), alignX, 0, true);
}

}  // namespace engine
