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
// [Section] Sprites         the generated icons, drawn with a pen in a unit square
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

// [Section] Sprites ----------------------------------------------------------------
// Icons are drawn in a unit square (x right, y down) scaled into the target square.

namespace {

struct Pen {
  ImDrawList& dl;
  ImVec2 origin;
  float size;
  uint32_t col;
  ImVec2 p(float x, float y) const { return {origin.x + x * size, origin.y + y * size}; }
  float w(float t) const { return t * size; }
  uint32_t shade(float alpha) const { return withAlpha(col, alpha); }
  void rect(float x0, float y0, float x1, float y1, float round = 0, uint32_t c = 0) const {
    dl.AddRectFilled(p(x0, y0), p(x1, y1), c ? c : col, w(round));
  }
  void circle(float x, float y, float r, uint32_t c = 0) const { dl.AddCircleFilled(p(x, y), w(r), c ? c : col, 40); }
  void ring(float x, float y, float r, float t, uint32_t c = 0) const { dl.AddCircle(p(x, y), w(r), c ? c : col, 48, w(t)); }
  void line(float x0, float y0, float x1, float y1, float t, uint32_t c = 0) const {
    dl.AddLine(p(x0, y0), p(x1, y1), c ? c : col, w(t));
  }
  void tri(float x0, float y0, float x1, float y1, float x2, float y2, uint32_t c = 0) const {
    dl.AddTriangleFilled(p(x0, y0), p(x1, y1), p(x2, y2), c ? c : col);
  }
  void poly(std::initializer_list<ImVec2> unitPoints, uint32_t c = 0) const {
    std::vector<ImVec2> pts;
    for (const ImVec2& u : unitPoints) pts.push_back(p(u.x, u.y));
    dl.AddConvexPolyFilled(pts.data(), static_cast<int>(pts.size()), c ? c : col);
  }
  // Arc from angle a0 to a1 (radians, 0 = right, clockwise on screen).
  void arc(float x, float y, float r, float a0, float a1, float t, uint32_t c = 0) const {
    dl.PathArcTo(p(x, y), w(r), a0, a1, 32);
    dl.PathStroke(c ? c : col, 0, w(t));
  }
};

void padlock(const Pen& s) {
  s.arc(0.5f, 0.42f, 0.19f, Pi, 2 * Pi, 0.09f);
  s.line(0.31f, 0.42f, 0.31f, 0.5f, 0.09f);
  s.line(0.69f, 0.42f, 0.69f, 0.5f, 0.09f);
  s.rect(0.2f, 0.48f, 0.8f, 0.9f, 0.08f);
  s.circle(0.5f, 0.64f, 0.06f, s.shade(0.35f) & 0xff000000u);
  s.rect(0.47f, 0.66f, 0.53f, 0.78f, 0, s.shade(0.35f) & 0xff000000u);
}

void tick(const Pen& s) {
  s.dl.PathLineTo(s.p(0.18f, 0.52f));
  s.dl.PathLineTo(s.p(0.42f, 0.76f));
  s.dl.PathLineTo(s.p(0.84f, 0.28f));
  s.dl.PathStroke(s.col, 0, s.w(0.13f));
}

void cross(const Pen& s) {
  s.line(0.24f, 0.24f, 0.76f, 0.76f, 0.13f);
  s.line(0.76f, 0.24f, 0.24f, 0.76f, 0.13f);
}

void film(const Pen& s) {
  s.rect(0.1f, 0.22f, 0.9f, 0.78f, 0.05f);
  const uint32_t hole = s.shade(0.45f) & 0xff000000u;
  for (int i = 0; i < 5; ++i) {
    const float x = 0.16f + i * 0.15f;
    s.rect(x, 0.26f, x + 0.08f, 0.33f, 0.01f, hole);
    s.rect(x, 0.67f, x + 0.08f, 0.74f, 0.01f, hole);
  }
  s.tri(0.42f, 0.39f, 0.42f, 0.61f, 0.6f, 0.5f, hole);
}

void coin(const Pen& s) {
  s.circle(0.5f, 0.5f, 0.4f);
  s.ring(0.5f, 0.5f, 0.29f, 0.05f, s.shade(1) & 0x40000000u);
  s.rect(0.45f, 0.33f, 0.55f, 0.67f, 0.03f, s.shade(1) & 0x40000000u);
}

void gear(const Pen& s) {
  const int teeth = 8;
  for (int i = 0; i < teeth; ++i) {
    const float a = 2 * Pi * i / teeth;
    const float c = std::cos(a), n = std::sin(a);
    const float hw = 0.075f;
    s.poly({{0.5f + c * 0.28f - n * hw, 0.5f + n * 0.28f + c * hw},
            {0.5f + c * 0.44f - n * hw, 0.5f + n * 0.44f + c * hw},
            {0.5f + c * 0.44f + n * hw, 0.5f + n * 0.44f - c * hw},
            {0.5f + c * 0.28f + n * hw, 0.5f + n * 0.28f - c * hw}});
  }
  s.ring(0.5f, 0.5f, 0.24f, 0.14f);
}

void chevron(const Pen& s, float angle) {
  // A filled arrow head pointing along `angle` (0 = right).
  const float c = std::cos(angle), n = std::sin(angle);
  auto r = [&](float x, float y) { return ImVec2{0.5f + x * c - y * n, 0.5f + x * n + y * c}; };
  s.poly({r(0.34f, 0), r(-0.22f, 0.34f), r(-0.22f, -0.34f)});
}

void backArrow(const Pen& s) {
  s.line(0.3f, 0.5f, 0.82f, 0.5f, 0.12f);
  s.poly({{0.14f, 0.5f}, {0.44f, 0.22f}, {0.44f, 0.78f}});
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

void horn(const Pen& s) {
  s.rect(0.14f, 0.4f, 0.32f, 0.6f, 0.03f);
  s.poly({{0.3f, 0.43f}, {0.7f, 0.18f}, {0.7f, 0.82f}, {0.3f, 0.57f}});
  s.arc(0.74f, 0.5f, 0.12f, -0.9f, 0.9f, 0.05f);
  s.arc(0.74f, 0.5f, 0.2f, -0.8f, 0.8f, 0.05f);
}

void siren(const Pen& s) {
  s.rect(0.2f, 0.72f, 0.8f, 0.86f, 0.03f);
  s.dl.PathArcTo(s.p(0.5f, 0.7f), s.w(0.24f), Pi, 2 * Pi, 24);
  s.dl.PathFillConvex(s.col);
  s.line(0.5f, 0.28f, 0.5f, 0.12f, 0.06f);
  s.line(0.2f, 0.4f, 0.08f, 0.3f, 0.06f);
  s.line(0.8f, 0.4f, 0.92f, 0.3f, 0.06f);
}

void cameraIcon(const Pen& s) {
  s.rect(0.1f, 0.3f, 0.9f, 0.8f, 0.08f);
  s.rect(0.34f, 0.2f, 0.58f, 0.32f, 0.03f);
  s.circle(0.5f, 0.55f, 0.17f, s.shade(0.5f) & 0xff000000u);
  s.circle(0.5f, 0.55f, 0.1f);
}

void reset(const Pen& s) {
  s.arc(0.5f, 0.5f, 0.3f, -Pi * 0.35f, Pi * 1.45f, 0.1f);
  // Arrow head at the arc's start, pointing along the turn.
  const float a = -Pi * 0.35f;
  const ImVec2 tip{0.5f + 0.3f * std::cos(a), 0.5f + 0.3f * std::sin(a)};
  s.poly({{tip.x + 0.14f, tip.y + 0.04f}, {tip.x - 0.08f, tip.y - 0.12f}, {tip.x - 0.02f, tip.y + 0.14f}});
}

void pauseIcon(const Pen& s) {
  s.rect(0.27f, 0.2f, 0.43f, 0.8f, 0.03f);
  s.rect(0.57f, 0.2f, 0.73f, 0.8f, 0.03f);
}

void play(const Pen& s) { s.poly({{0.3f, 0.18f}, {0.82f, 0.5f}, {0.3f, 0.82f}}); }

void home(const Pen& s) {
  s.poly({{0.5f, 0.12f}, {0.9f, 0.5f}, {0.1f, 0.5f}});
  s.rect(0.22f, 0.48f, 0.78f, 0.88f);
  s.rect(0.43f, 0.62f, 0.57f, 0.88f, 0, s.shade(0.5f) & 0xff000000u);
}

void star(const Pen& s) {
  ImVec2 pts[10];
  for (int i = 0; i < 10; ++i) {
    const float a = -Pi / 2 + i * Pi / 5;
    const float r = (i % 2 == 0) ? 0.42f : 0.18f;
    pts[i] = s.p(0.5f + r * std::cos(a), 0.53f + r * std::sin(a));
  }
  // A fan of triangles: without anti-aliasing their shared edges leave no seams.
  const ImDrawListFlags flags = s.dl.Flags;
  s.dl.Flags &= ~ImDrawListFlags_AntiAliasedFill;
  for (int i = 0; i < 10; i += 2) {
    s.dl.AddTriangleFilled(s.p(0.5f, 0.53f), pts[(i + 9) % 10], pts[i], s.col);
    s.dl.AddTriangleFilled(s.p(0.5f, 0.53f), pts[i], pts[i + 1], s.col);
  }
  s.dl.Flags = flags;
}

void speaker(const Pen& s) {
  s.rect(0.12f, 0.38f, 0.3f, 0.62f);
  s.poly({{0.28f, 0.38f}, {0.52f, 0.18f}, {0.52f, 0.82f}, {0.28f, 0.62f}});
}

void soundOn(const Pen& s) {
  speaker(s);
  s.arc(0.56f, 0.5f, 0.14f, -0.9f, 0.9f, 0.06f);
  s.arc(0.56f, 0.5f, 0.26f, -0.85f, 0.85f, 0.06f);
}

void soundOff(const Pen& s) {
  speaker(s);
  s.line(0.64f, 0.38f, 0.88f, 0.62f, 0.07f);
  s.line(0.88f, 0.38f, 0.64f, 0.62f, 0.07f);
}

void sun(const Pen& s) {
  s.circle(0.5f, 0.5f, 0.2f);
  for (int i = 0; i < 8; ++i) {
    const float a = i * Pi / 4;
    s.line(0.5f + 0.28f * std::cos(a), 0.5f + 0.28f * std::sin(a), 0.5f + 0.42f * std::cos(a),
           0.5f + 0.42f * std::sin(a), 0.06f);
  }
}

void cloud(const Pen& s, float y) {
  s.circle(0.35f, y, 0.15f);
  s.circle(0.55f, y - 0.08f, 0.19f);
  s.circle(0.7f, y + 0.02f, 0.13f);
  s.rect(0.22f, y, 0.8f, y + 0.15f, 0.07f);
}

void rain(const Pen& s) {
  cloud(s, 0.36f);
  for (int i = 0; i < 3; ++i) {
    const float x = 0.32f + i * 0.18f;
    s.line(x, 0.64f, x - 0.06f, 0.86f, 0.05f);
  }
}

void dust(const Pen& s) {
  for (int row = 0; row < 3; ++row) {
    const float y = 0.3f + row * 0.2f;
    s.dl.PathClear();
    for (int i = 0; i <= 16; ++i) {
      const float x = 0.12f + i * 0.76f / 16;
      s.dl.PathLineTo(s.p(x, y + 0.05f * std::sin(i * 0.8f + row)));
    }
    s.dl.PathStroke(s.col, 0, s.w(0.06f));
  }
}

void grid(const Pen& s) {
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      const float x = 0.16f + c * 0.38f, y = 0.16f + r * 0.38f;
      s.rect(x, y, x + 0.3f, y + 0.3f, 0.06f);
    }
}

void shield(const Pen& s) {
  s.poly({{0.5f, 0.1f}, {0.84f, 0.22f}, {0.8f, 0.56f}, {0.5f, 0.9f}, {0.2f, 0.56f}, {0.16f, 0.22f}});
  const uint32_t mark = s.shade(0.5f) & 0xff000000u;
  s.dl.PathLineTo(s.p(0.34f, 0.5f));
  s.dl.PathLineTo(s.p(0.46f, 0.62f));
  s.dl.PathLineTo(s.p(0.68f, 0.38f));
  s.dl.PathStroke(mark, 0, s.w(0.07f));
}

void noAds(const Pen& s) {
  s.rect(0.26f, 0.34f, 0.74f, 0.66f, 0.05f);
  s.ring(0.5f, 0.5f, 0.4f, 0.08f);
  s.line(0.22f, 0.22f, 0.78f, 0.78f, 0.08f);
}

void circle(const Pen& s) { s.circle(0.5f, 0.5f, 0.5f); }
void ringIcon(const Pen& s) { s.ring(0.5f, 0.5f, 0.44f, 0.1f); }

void fuel(const Pen& s) {
  s.rect(0.2f, 0.18f, 0.62f, 0.88f, 0.05f);
  s.rect(0.28f, 0.26f, 0.54f, 0.44f, 0.02f, s.shade(0.5f) & 0xff000000u);
  s.line(0.62f, 0.4f, 0.78f, 0.5f, 0.05f);
  s.line(0.78f, 0.5f, 0.78f, 0.78f, 0.05f);
}

struct SpriteEntry {
  std::string_view name;
  void (*draw)(const Pen&);
};

const SpriteEntry Sprites[] = {
    {"padlock", padlock},
    {"tick", tick},
    {"cross", cross},
    {"film", film},
    {"coin", coin},
    {"gear", gear},
    {"arrow_left", [](const Pen& s) { chevron(s, Pi); }},
    {"arrow_right", [](const Pen& s) { chevron(s, 0); }},
    {"arrow_up", [](const Pen& s) { chevron(s, -Pi / 2); }},
    {"arrow_down", [](const Pen& s) { chevron(s, Pi / 2); }},
    {"back", backArrow},
    {"steering_wheel", steeringWheel},
    {"pedal", pedal},
    {"pedal_brake", pedal},
    {"pedal_throttle", pedal},
    {"handbrake", handbrake},
    {"joystick_pad", ringIcon},
    {"joystick_knob", circle},
    {"horn", horn},
    {"siren", siren},
    {"camera", cameraIcon},
    {"reset", reset},
    {"pause", pauseIcon},
    {"play", play},
    {"home", home},
    {"star", star},
    {"sound_on", soundOn},
    {"sound_off", soundOff},
    {"sun", sun},
    {"rain", rain},
    {"dust", dust},
    {"grid", grid},
    {"shield", shield},
    {"no_ads", noAds},
    {"circle", circle},
    {"ring", ringIcon},
    {"fuel", fuel},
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

bool paintSprite(ImDrawList& list, std::string_view name, const ScreenRect& rect, uint32_t color) {
  for (const auto& s : Sprites) {
    if (s.name != name) continue;
    const float side = std::min(rect.width, rect.height);
    const Pen pen{list, {rect.x + (rect.width - side) * 0.5f, rect.y + (rect.height - side) * 0.5f}, side, color};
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

void paintImage(ImDrawList& dl, const UiDrawItem& item, const TextureIdSource& textures) {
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
    if (!paintSprite(dl, img.sprite, r, col)) dl.AddRectFilled({r.x, r.y}, {r.x + r.width, r.y + r.height}, col, rounding);
  } else if (img.gradient) {
    // Draw the shape, then recolour its vertices from top to bottom, alpha included; the
    // bottom fades with the item as the top does.
    const int first = dl.VtxBuffer.Size;
    dl.AddRectFilled({r.x, r.y}, {r.x + r.width, r.y + r.height}, col, rounding);
    Color bottom = img.gradientColor;
    bottom.a *= img.color.a > 0 ? item.color.a / img.color.a : 0.0f;
    shadeVertically(dl, first, r, item.color, bottom);
  } else {
    dl.AddRectFilled({r.x, r.y}, {r.x + r.width, r.y + r.height}, col, rounding);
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
    paintImage(dl, item, textures);
    return;
  }
  const Text& t = *item.text;
  const int alignX = t.alignment == TextAlign::Left ? -1 : (t.alignment == TextAlign::Right ? 1 : 0);
  paintText(dl, fonts, t.text, item.rect, t.fontSize * item.unitScale, t.bold, packColor(item.color), alignX, 0, true);
}

}  // namespace engine
