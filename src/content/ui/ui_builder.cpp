/*
 * Turns Placement values into rectangles and adds the house look on top. The placement helpers
 * only compute values; rect creates an object and gives it a UiRect through place, and text,
 * button and progressBar start from rect and add their components and children. Nothing is kept
 * between calls: callers get references to what was created and set anything further through them.
 */
#include "content/ui/ui_builder.h"

#include <utility>

#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace offroad::ui {

Placement centred(engine::Vec2 position, engine::Vec2 size) { return {{0.5f, 0.5f}, {0.5f, 0.5f}, position, size}; }

// Anchor and pivot are the same corner, so the position is the inset of the box's own corner. With
// y upwards, moving in from the top takes a negative y: (40, -40).
Placement topLeft(engine::Vec2 size) { return {{0, 1}, {0, 1}, {EdgeMargin, -EdgeMargin}, size}; }

// The pivot is on the top edge, so fromTop measures down to the top of the box, whatever its
// height.
Placement topCentre(float fromTop, engine::Vec2 size) { return {{0.5f, 1}, {0.5f, 1}, {0, -fromTop}, size}; }

Placement bottomRight(engine::Vec2 size) { return {{1, 0}, {1, 0}, {-EdgeMargin, EdgeMargin}, size}; }

namespace {

engine::UiRect& place(engine::SceneObject& object, const Placement& p) {
  auto& r = object.addComponent<engine::UiRect>();
  // With both anchors at one point, sizeDelta is the box's full size; in stretch, where they span
  // the parent, it is the difference from the parent's size, and zero fills it exactly.
  r.anchorMin = r.anchorMax = p.anchor;
  r.pivot = p.pivot;
  r.anchoredPosition = p.position;
  r.sizeDelta = p.size;
  return r;
}

void stretch(engine::SceneObject& object) {
  auto& r = object.addComponent<engine::UiRect>();
  r.anchorMin = {0, 0};
  r.anchorMax = {1, 1};
  r.sizeDelta = {0, 0};
}

}  // namespace

engine::SceneObject& canvas(engine::World& world, const std::string& name, int sortOrder,
                            engine::SceneObject* parent) {
  auto& o = world.createObject(name, parent);
  stretch(o);
  o.addComponent<engine::Canvas>().sortOrder = sortOrder;
  return o;
}

engine::SceneObject& fullScreen(engine::World& world, engine::SceneObject& parent, const std::string& name) {
  auto& o = world.createObject(name, &parent);
  stretch(o);
  return o;
}

engine::SceneObject& rect(engine::World& world, engine::SceneObject& parent, const std::string& name,
                          const Placement& placement) {
  auto& o = world.createObject(name, &parent);
  place(o, placement);
  return o;
}

engine::Image& image(engine::SceneObject& object, engine::Color color, float cornerRadius) {
  auto& i = object.addComponent<engine::Image>();
  i.color = color;
  i.cornerRadius = cornerRadius;
  return i;
}

engine::Text& text(engine::World& world, engine::SceneObject& parent, const std::string& name,
                   const std::string& content, float fontSize, const Placement& placement, bool bold) {
  auto& o = rect(world, parent, name, placement);
  auto& t = o.addComponent<engine::Text>();
  t.text = content;
  t.fontSize = fontSize;
  t.bold = bold;
  t.color = palette::Text;
  return t;
}

engine::Button& button(engine::World& world, engine::SceneObject& parent, const std::string& name,
                       const std::string& caption, const Placement& placement, bool primary,
                       std::function<void()> onClick) {
  auto& o = rect(world, parent, name, placement);
  image(o, primary ? palette::Accent : palette::Panel, CornerRadius);
  auto& b = o.addComponent<engine::Button>();
  // An empty std::function throws when called, so a button without an action gets no handler.
  if (onClick) b.addOnClick(std::move(onClick));
  auto& label = fullScreen(world, o, "Label");
  auto& t = label.addComponent<engine::Text>();
  t.text = caption;
  t.fontSize = ButtonTextSize;
  t.bold = true;
  t.color = palette::Text;
  // Dark text on the amber button keeps the contrast up.
  if (primary) t.color = {0.1f, 0.1f, 0.1f, 1};
  return b;
}

engine::UiRect& progressBar(engine::World& world, engine::SceneObject& parent, const std::string& fillName,
                            const Placement& placement) {
  auto& track = rect(world, parent, fillName + "Track", placement);
  // A radius of half the height makes the ends fully round: 12 for a bar 24 high.
  image(track, palette::Muted, placement.size.y / 2);
  auto& fill = world.createObject(fillName, &track);
  auto& r = fill.addComponent<engine::UiRect>();
  // The fill's rectangle always covers the whole track. Progress is shown by the fill amount of
  // its Image, which starts at 0, so callers change that amount and leave the returned rectangle's
  // size alone.
  r.anchorMin = {0, 0};
  r.anchorMax = {1, 1};
  r.sizeDelta = {0, 0};
  auto& i = image(fill, palette::Accent, placement.size.y / 2);
  i.filled = true;
  i.fillMethod = engine::FillMethod::Horizontal;
  i.setFillAmount(0);
  i.raycastTarget = false;
  return r;
}

}  // namespace offroad::ui
