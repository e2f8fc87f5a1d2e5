#include "content/ui/menu_widgets.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace offroad::ui {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;

engine::SceneObject& canvas(engine::Engine& e, std::string name, int sortOrder, SceneObject* parent) {
  SceneObject& root = e.world().createObject(std::move(name), parent);
  root.addComponent<engine::Canvas>().sortOrder = sortOrder;
  auto& rect = root.addComponent<engine::UiRect>();
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 1};
  rect.sizeDelta = {0, 0};
  return root;
}

engine::SceneObject& box(SceneObject& parent, std::string name, Vec2 at, Vec2 position, Vec2 size) {
  SceneObject& o = parent.world().createObject(std::move(name), &parent);
  auto& rect = o.addComponent<engine::UiRect>();
  rect.anchorMin = at;
  rect.anchorMax = at;
  rect.pivot = at;
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  return o;
}

engine::SceneObject& stretch(SceneObject& parent, std::string name, float inset) {
  SceneObject& o = parent.world().createObject(std::move(name), &parent);
  auto& rect = o.addComponent<engine::UiRect>();
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 1};
  rect.sizeDelta = {-2 * inset, -2 * inset};
  return o;
}

engine::Image& paint(SceneObject& object, Color color, float radius) {
  auto& image = object.addComponent<engine::Image>();
  image.color = color;
  image.cornerRadius = radius;
  return image;
}

engine::Image& shape(SceneObject& parent, std::string name, Vec2 at, Vec2 position, Vec2 size, Color color,
                     float radius) {
  engine::Image& image = paint(box(parent, std::move(name), at, position, size), color, radius);
  image.raycastTarget = false;
  return image;
}

engine::Image& circle(SceneObject& parent, std::string name, Vec2 center, float diameter, Color color) {
  return shape(parent, std::move(name), anchor::Center, center, {diameter, diameter}, color, diameter * 0.5f);
}

engine::SceneObject& frame(SceneObject& parent, std::string name, Vec2 size, float t, Color color) {
  SceneObject& o = box(parent, std::move(name), anchor::Center, {0, 0}, size);
  shape(o, "Top", anchor::Top, {0, 0}, {size.x, t}, color, t * 0.5f);
  shape(o, "Bottom", anchor::Bottom, {0, 0}, {size.x, t}, color, t * 0.5f);
  shape(o, "Left", anchor::Left, {0, 0}, {t, size.y}, color, t * 0.5f);
  shape(o, "Right", anchor::Right, {0, 0}, {t, size.y}, color, t * 0.5f);
  return o;
}

engine::SceneObject& polygon(SceneObject& parent, std::string name, Vec2 size, Vec2 offset,
                             std::span<const Vec2> points, int strips, Color color) {
  SceneObject& o = box(parent, std::move(name), anchor::Center, offset, size);
  const float stripHeight = size.y / static_cast<float>(strips);
  std::vector<float> crossings;
  for (int i = 0; i < strips; ++i) {
    const float y = -0.5f + (static_cast<float>(i) + 0.5f) / static_cast<float>(strips);
    crossings.clear();
    for (size_t k = 0; k < points.size(); ++k) {
      const Vec2 a = points[k];
      const Vec2 b = points[(k + 1) % points.size()];
      if ((a.y <= y && y < b.y) || (b.y <= y && y < a.y)) crossings.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
      const float x0 = crossings[k] * size.x;
      const float x1 = crossings[k + 1] * size.x;
      if (x1 - x0 < 0.5f) continue;
      // A hair taller than the strip, so neighbouring bars leave no seam.
      shape(o, "Strip", anchor::Center, {(x0 + x1) * 0.5f, y * size.y}, {x1 - x0, stripHeight + 0.6f}, color);
    }
  }
  return o;
}

engine::Text& label(SceneObject& parent, std::string name, std::string_view text, float fontSize, bool bold, Vec2 at,
                    Vec2 position, Vec2 size, engine::TextAlign align, Color color) {
  SceneObject& o = box(parent, std::move(name), at, position, size);
  auto& t = o.addComponent<engine::Text>();
  t.text = std::string(text);
  t.fontSize = fontSize;
  t.bold = bold;
  t.alignment = align;
  t.color = color;
  return t;
}

engine::Button& button(SceneObject& parent, std::string name, std::string_view caption, ButtonStyle style, Vec2 at,
                       Vec2 position, Vec2 size, std::function<void()> onClick) {
  SceneObject& o = box(parent, std::move(name), at, position, size);
  switch (style) {
    case ButtonStyle::Primary: paint(o, colors::Amber, CardRadius); break;
    case ButtonStyle::Secondary: paint(o, colors::SlateLight, CardRadius); break;
    case ButtonStyle::Round: paint(o, colors::SlateLight, size.x * 0.5f); break;
    case ButtonStyle::Ghost: paint(o, colors::Clear, CardRadius); break;
  }
  auto& b = o.addComponent<engine::Button>();
  if (onClick) b.addOnClick(std::move(onClick));
  if (!caption.empty()) {
    const Color textColor = style == ButtonStyle::Primary ? colors::SlateDeep : colors::White;
    label(o, "Caption", caption, type::Button, true, anchor::Center, {0, 0}, size, engine::TextAlign::Center,
          textColor);
  }
  return b;
}

engine::SceneObject& dialogCard(SceneObject& root, Vec2 size, std::string_view title) {
  SceneObject& scrim = stretch(root, "Scrim");
  paint(scrim, colors::Scrim);  // takes the hits meant for the menu behind
  SceneObject& card = box(root, "Card", anchor::Center, {0, 0}, size);
  paint(card, colors::Slate, CardRadius).raycastTarget = true;
  label(card, "Title", title, type::Title * 0.75f, true, anchor::Top, {0, -28}, {size.x - 80, 64});
  return card;
}

// [Section] Icons

namespace {

// A filled part of an icon: offset and size as shares of the icon's size.
engine::Image& part(SceneObject& icon, const char* name, float size, Vec2 offset, Vec2 extent, Color color,
                    float radiusShare = 0) {
  return shape(icon, name, anchor::Center, offset * size, extent * size, color, radiusShare * size);
}

engine::Image& dot(SceneObject& icon, const char* name, float size, Vec2 offset, float diameter, Color color) {
  return circle(icon, name, offset * size, diameter * size, color);
}

// Points of a regular star with `tips` points, the first pointing up.
std::vector<Vec2> starPoints(int tips, float outer, float inner) {
  std::vector<Vec2> pts;
  for (int k = 0; k < tips * 2; ++k) {
    const float r = (k % 2) ? inner : outer;
    const float a = engine::Pi * 0.5f + engine::Pi * static_cast<float>(k) / static_cast<float>(tips);
    pts.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return pts;
}

std::vector<Vec2> gearPoints(int teeth, float outer, float root) {
  std::vector<Vec2> pts;
  const float step = 2 * engine::Pi / static_cast<float>(teeth);
  for (int k = 0; k < teeth; ++k) {
    const float a = step * static_cast<float>(k);
    for (auto [da, r] : {std::pair{-0.3f, root}, {-0.19f, outer}, {0.19f, outer}, {0.3f, root}})
      pts.push_back({r * std::cos(a + da * step), r * std::sin(a + da * step)});
  }
  return pts;
}

engine::Text& glyph(SceneObject& icon, std::string_view text, float size, Color color, float scale = 1.0f) {
  return label(icon, "Glyph", text, size * scale, true, anchor::Center, {0, 0}, {size, size},
               engine::TextAlign::Center, color);
}

}  // namespace

engine::SceneObject& icon(SceneObject& parent, std::string name, Icon which, float s, Color c, Vec2 offset) {
  SceneObject& o = box(parent, std::move(name), anchor::Center, offset, {s, s});
  const Color hole = colors::SlateLight;
  switch (which) {
    case Icon::Padlock:
      part(o, "ShackleLeft", s, {-0.2f, 0.18f}, {0.12f, 0.36f}, c, 0.04f);
      part(o, "ShackleRight", s, {0.2f, 0.18f}, {0.12f, 0.36f}, c, 0.04f);
      part(o, "ShackleTop", s, {0, 0.34f}, {0.52f, 0.12f}, c, 0.06f);
      part(o, "Body", s, {0, -0.16f}, {0.72f, 0.52f}, c, 0.1f);
      dot(o, "Keyhole", s, {0, -0.12f}, 0.14f, colors::SlateDeep);
      part(o, "KeySlot", s, {0, -0.22f}, {0.06f, 0.14f}, colors::SlateDeep);
      break;
    case Icon::Coin:
      dot(o, "Rim", s, {0, 0}, 1.0f, colors::Amber);
      dot(o, "Ring", s, {0, 0}, 0.72f, colors::AmberDark);
      dot(o, "Face", s, {0, 0}, 0.56f, colors::Amber);
      break;
    case Icon::Gear: {
      const auto pts = gearPoints(8, 0.5f, 0.36f);
      polygon(o, "Teeth", {s, s}, {0, 0}, pts, static_cast<int>(s / 2), c);
      dot(o, "Wheel", s, {0, 0}, 0.74f, c);
      dot(o, "Hole", s, {0, 0}, 0.3f, hole);
      break;
    }
    case Icon::Grid:
      for (int i = 0; i < 4; ++i) {
        const Vec2 at{(i % 2) ? 0.24f : -0.24f, (i / 2) ? 0.24f : -0.24f};
        part(o, "Tile", s, at, {0.4f, 0.4f}, c, 0.1f);
      }
      break;
    case Icon::Star: {
      const auto pts = starPoints(5, 0.5f, 0.21f);
      polygon(o, "Star", {s, s}, {0, -0.03f * s}, pts, static_cast<int>(s / 2), colors::Amber);
      break;
    }
    case Icon::Document:
      part(o, "Sheet", s, {0, 0}, {0.66f, 0.88f}, c, 0.08f);
      for (int i = 0; i < 3; ++i) part(o, "Line", s, {0, 0.22f - 0.2f * i}, {0.4f, 0.07f}, hole, 0.03f);
      break;
    case Icon::NoAds:
      part(o, "Frame", s, {0, 0}, {0.92f, 0.62f}, c, 0.12f);
      part(o, "Inside", s, {0, 0}, {0.8f, 0.5f}, hole, 0.08f);
      glyph(o, "AD", s, c, 0.38f);
      part(o, "Strike", s, {0, 0}, {1.0f, 0.08f}, colors::Failure, 0.04f);
      break;
    case Icon::Power:
      dot(o, "Ring", s, {0, -0.04f}, 0.8f, c);
      dot(o, "Inside", s, {0, -0.04f}, 0.56f, hole);
      part(o, "Gap", s, {0, 0.3f}, {0.3f, 0.3f}, hole);
      part(o, "Stem", s, {0, 0.22f}, {0.12f, 0.44f}, c, 0.05f);
      break;
    case Icon::Back: {
      const Vec2 chevron[] = {{0.12f, 0.36f}, {-0.2f, 0.0f}, {0.12f, -0.36f}, {0.24f, -0.26f}, {0.02f, 0.0f}, {0.24f, 0.26f}};
      polygon(o, "Chevron", {s, s}, {0, 0}, chevron, static_cast<int>(s / 2), c);
      break;
    }
    case Icon::Flag:
      part(o, "Pole", s, {-0.3f, 0}, {0.08f, 0.92f}, c, 0.03f);
      part(o, "Cloth", s, {0.0f, 0.22f}, {0.54f, 0.4f}, colors::Amber, 0.04f);
      part(o, "Check", s, {-0.07f, 0.32f}, {0.13f, 0.1f}, colors::SlateDeep);
      part(o, "Check", s, {0.2f, 0.32f}, {0.13f, 0.1f}, colors::SlateDeep);
      part(o, "Check", s, {0.065f, 0.12f}, {0.13f, 0.1f}, colors::SlateDeep);
      break;
    case Icon::Wheel:
      dot(o, "Rim", s, {0, 0}, 1.0f, c);
      dot(o, "Inside", s, {0, 0}, 0.74f, hole);
      part(o, "Spokes", s, {0, 0.02f}, {0.8f, 0.1f}, c, 0.04f);
      part(o, "LowerSpoke", s, {0, -0.18f}, {0.1f, 0.38f}, c, 0.04f);
      dot(o, "Hub", s, {0, 0}, 0.26f, c);
      break;
    case Icon::Arrows:
      part(o, "LeftKey", s, {-0.26f, 0}, {0.44f, 0.6f}, c, 0.1f);
      part(o, "RightKey", s, {0.26f, 0}, {0.44f, 0.6f}, c, 0.1f);
      label(o, "LeftMark", "<", s * 0.44f, true, anchor::Center, {-0.26f * s, 0}, {0.44f * s, 0.6f * s},
            engine::TextAlign::Center, hole);
      label(o, "RightMark", ">", s * 0.44f, true, anchor::Center, {0.26f * s, 0}, {0.44f * s, 0.6f * s},
            engine::TextAlign::Center, hole);
      break;
    case Icon::Sun:
      part(o, "RaysAcross", s, {0, 0}, {1.0f, 0.1f}, colors::Amber, 0.05f);
      part(o, "RaysUp", s, {0, 0}, {0.1f, 1.0f}, colors::Amber, 0.05f);
      dot(o, "Halo", s, {0, 0}, 0.72f, hole);
      dot(o, "Disc", s, {0, 0}, 0.56f, colors::Amber);
      break;
    case Icon::Rain:
      dot(o, "PuffLeft", s, {-0.18f, 0.14f}, 0.42f, c);
      dot(o, "PuffRight", s, {0.12f, 0.2f}, 0.54f, c);
      part(o, "Base", s, {-0.02f, 0.04f}, {0.8f, 0.26f}, c, 0.13f);
      for (int i = 0; i < 3; ++i)
        part(o, "Drop", s, {-0.24f + 0.22f * i, -0.3f}, {0.07f, 0.22f}, Color{0.45f, 0.7f, 1.0f, 1.0f}, 0.035f);
      break;
    case Icon::Dust: {
      const Color sand{0.86f, 0.68f, 0.42f, 1.0f};
      part(o, "Gust", s, {-0.06f, 0.26f}, {0.76f, 0.1f}, sand, 0.05f);
      part(o, "Gust", s, {0.08f, 0.06f}, {0.84f, 0.1f}, sand, 0.05f);
      part(o, "Gust", s, {-0.1f, -0.14f}, {0.68f, 0.1f}, sand, 0.05f);
      part(o, "Gust", s, {0.1f, -0.34f}, {0.52f, 0.1f}, sand, 0.05f);
      break;
    }
    case Icon::Speaker:
      part(o, "Box", s, {-0.3f, 0}, {0.2f, 0.32f}, c, 0.03f);
      part(o, "Cone", s, {-0.12f, 0}, {0.2f, 0.66f}, c, 0.05f);
      part(o, "WaveNear", s, {0.14f, 0}, {0.08f, 0.36f}, c, 0.04f);
      part(o, "WaveFar", s, {0.32f, 0}, {0.08f, 0.62f}, c, 0.04f);
      break;
    case Icon::Next: {
      const Vec2 chevron[] = {{-0.12f, 0.36f}, {0.2f, 0.0f}, {-0.12f, -0.36f}, {-0.24f, -0.26f}, {-0.02f, 0.0f}, {-0.24f, 0.26f}};
      polygon(o, "Chevron", {s, s}, {0, 0}, chevron, static_cast<int>(s / 2), c);
      break;
    }
    case Icon::Film: {
      part(o, "Strip", s, {0, 0}, {0.96f, 0.7f}, c, 0.08f);
      for (int i = 0; i < 5; ++i) {
        const float x = -0.36f + 0.18f * static_cast<float>(i);
        part(o, "Hole", s, {x, 0.26f}, {0.09f, 0.08f}, hole, 0.02f);
        part(o, "Hole", s, {x, -0.26f}, {0.09f, 0.08f}, hole, 0.02f);
      }
      const Vec2 play[] = {{-0.1f, 0.14f}, {0.16f, 0.0f}, {-0.1f, -0.14f}};
      polygon(o, "Play", {s, s}, {0.02f * s, 0}, play, static_cast<int>(s / 2), colors::Amber);
      break;
    }
    case Icon::Warning: {
      const Vec2 triangle[] = {{0, 0.44f}, {0.5f, -0.4f}, {-0.5f, -0.4f}};
      polygon(o, "Triangle", {s, s}, {0, 0}, triangle, static_cast<int>(s / 1.5f), colors::Amber);
      part(o, "Bar", s, {0, 0.02f}, {0.1f, 0.38f}, colors::SlateDeep, 0.04f);
      dot(o, "Dot", s, {0, -0.26f}, 0.12f, colors::SlateDeep);
      break;
    }
    case Icon::Tick: {
      dot(o, "Badge", s, {0, 0}, 1.0f, colors::Amber);
      const Vec2 check[] = {{-0.3f, 0.02f}, {-0.1f, -0.22f}, {0.3f, 0.2f}, {0.21f, 0.29f}, {-0.1f, -0.04f}, {-0.21f, 0.11f}};
      polygon(o, "Check", {s, s}, {0, 0}, check, static_cast<int>(s / 1.5f), colors::SlateDeep);
      break;
    }
  }
  return o;
}

}  // namespace offroad::ui
