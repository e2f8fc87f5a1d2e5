/*
 * Makes the basic widgets that the screens are put together from. Nearly everything goes through
 * box, which creates the object and places it; paint then adds an image, and shape joins the two
 * for decoration that ignores the pointer. Larger pieces such as frames, polygons, buttons and
 * dialog cards are combinations of these. The returned references let the caller change a widget
 * after it is made.
 */
#include "content/ui/menu_widgets.h"

#include <algorithm>
#include <vector>

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/ui_system.h"

namespace offroad::ui {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;

engine::SceneObject& canvas(engine::Engine& e, std::string name, int sortOrder, SceneObject* parent) {
  SceneObject& root = e.world().createObject(std::move(name), parent);
  root.addComponent<engine::Canvas>().sortOrder = sortOrder;
  auto& rect = root.addComponent<engine::UiRect>();
  // Anchors at opposite corners with no extra size make the canvas fill the area it is given.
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
  // Anchor and pivot are the same point, so `position` is the gap between matching points of box
  // and parent. At the top right, (-20, -20) puts the box's top-right corner 20 units in from both
  // edges.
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
  // With stretched anchors the size is an amount added to the parent's, so an inset of 10 takes 20
  // units off the width and the height.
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
  // Decoration must not take hits, or an icon or fill lying over a button would catch the press
  // meant for it.
  image.raycastTarget = false;
  return image;
}

engine::Image& circle(SceneObject& parent, std::string name, Vec2 center, float diameter, Color color) {
  return shape(parent, std::move(name), anchor::Center, center, {diameter, diameter}, color, diameter * 0.5f);
}

engine::SceneObject& frame(SceneObject& parent, std::string name, Vec2 size, float t, Color color) {
  SceneObject& o = box(parent, std::move(name), anchor::Center, {0, 0}, size);
  // The bars lie inside `size` and overlap at the corners, so a translucent colour would look
  // denser there.
  shape(o, "Top", anchor::Top, {0, 0}, {size.x, t}, color, t * 0.5f);
  shape(o, "Bottom", anchor::Bottom, {0, 0}, {size.x, t}, color, t * 0.5f);
  shape(o, "Left", anchor::Left, {0, 0}, {t, size.y}, color, t * 0.5f);
  shape(o, "Right", anchor::Right, {0, 0}, {t, size.y}, color, t * 0.5f);
  return o;
}

// Fills an outline with horizontal bars: for each strip it finds where the edges cross the strip's
// middle line, sorts those crossings and draws a bar between each pair. Points are shares of the
// box, from -0.5 to 0.5, and the last one joins back to the first. `strips` must be above zero
// because it is a divisor.
engine::SceneObject& polygon(SceneObject& parent, std::string name, Vec2 size, Vec2 offset,
                             std::span<const Vec2> points, int strips, Color color) {
  SceneObject& o = box(parent, std::move(name), anchor::Center, offset, size);
  const float stripHeight = size.y / static_cast<float>(strips);
  std::vector<float> crossings;
  for (int i = 0; i < strips; ++i) {
    // Samples the middle of the strip: four strips give -0.375, -0.125, 0.125 and 0.375.
    const float y = -0.5f + (static_cast<float>(i) + 0.5f) / static_cast<float>(strips);
    crossings.clear();
    for (size_t k = 0; k < points.size(); ++k) {
      const Vec2 a = points[k];
      const Vec2 b = points[(k + 1) % points.size()];
      // One end of the edge counts and the other does not, so a corner where the outline passes
      // through the line is counted once. Level edges fail both tests, which also keeps b.y - a.y
      // from being zero in the division.
      if ((a.y <= y && y < b.y) || (b.y <= y && y < a.y)) crossings.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
    }
    std::sort(crossings.begin(), crossings.end());
    // Sorted crossings alternate between entering and leaving the shape, so the space between one
    // pair and the next stays empty. That is how a line that cuts two hilltops gets two bars.
    for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
      const float x0 = crossings[k] * size.x;
      const float x1 = crossings[k + 1] * size.x;
      // Slivers under half a unit wide, such as those at a sharp peak, are not worth an object.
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
  // The text is copied, so the caller's view need not outlive this call.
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
    // Half the width as the corner radius makes a circle only when the box is square.
    case ButtonStyle::Round: paint(o, colors::SlateLight, size.x * 0.5f); break;
    // A clear image draws nothing visible but still gives the button an area to press.
    case ButtonStyle::Ghost: paint(o, colors::Clear, CardRadius); break;
  }
  auto& b = o.addComponent<engine::Button>();
  // An empty handler is not added; the caller can attach one later through the returned button.
  if (onClick) b.addOnClick(std::move(onClick));
  if (!caption.empty()) {
    const Color textColor = style == ButtonStyle::Primary ? colors::SlateDeep : colors::White;
    label(o, "Caption", caption, type::Button, true, anchor::Center, {0, 0}, size, engine::TextAlign::Center,
          textColor);
  }
  return b;
}

engine::SceneObject& dialogCard(SceneObject& root, Vec2 size, std::string_view title) {
  // The scrim is made before the card so that it lies behind it and dims only what was there
  // already.
  SceneObject& scrim = stretch(root, "Scrim");
  paint(scrim, colors::Scrim);  // takes the hits meant for the menu behind
  SceneObject& card = box(root, "Card", anchor::Center, {0, 0}, size);
  // The card takes hits as well, so a press on its blank parts stops there instead of reaching the
  // scrim.
  paint(card, colors::Slate, CardRadius).raycastTarget = true;
  label(card, "Title", title, type::Title * 0.75f, true, anchor::Top, {0, -28}, {size.x - 80, 64});
  return card;
}

void primaryControl(SceneObject& screen, engine::Selectable& control) {
  // The component goes on the screen and only refers to the control, so it belongs to the screen
  // as a whole.
  screen.addComponent<engine::DefaultFocus>().control = &control;
}

void backControl(SceneObject& screen, engine::Selectable& control) {
  screen.addComponent<engine::BackControl>().control = &control;
}

}  // namespace offroad::ui
