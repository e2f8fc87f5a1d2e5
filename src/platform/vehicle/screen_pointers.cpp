/*
 * Works out where a UI element lies on the screen and which pointers are down, so that held
 * controls can test one against the other. The box is laid out in canvas units from the canvas
 * downwards, then scaled to pixels and flipped to y downwards.
 */
#include "platform/vehicle/screen_pointers.h"

#include "platform/input/input.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/widgets.h"

namespace engine {

namespace {

struct CanvasBox {
  Vec2 min, max;  // canvas units, y upwards
};

const SceneObject* canvasOf(const SceneObject& o) {
  for (const SceneObject* p = &o; p; p = p->parent())
    if (p->getComponent<Canvas>()) return p;
  return nullptr;
}

// Recurses up to the canvas first, since each box depends on its parent's.
CanvasBox layout(const SceneObject& o, const SceneObject& canvas, const CanvasBox& screen) {
  if (&o == &canvas) return screen;
  const CanvasBox parent = o.parent() ? layout(*o.parent(), canvas, screen) : screen;
  const UiRect* r = o.getComponent<UiRect>();
  if (!r) return parent;
  const Vec2 span = parent.max - parent.min;
  const Vec2 aMin = parent.min + span * r->anchorMin;
  const Vec2 aMax = parent.min + span * r->anchorMax;
  const Vec2 size = (aMax - aMin) + r->sizeDelta;
  // On one axis, with a parent 0 to 100, both anchors and the pivot at 0.5, sizeDelta 20 and
  // anchoredPosition 10, the pivot lands at 60 and the box spans 50 to 70.
  const Vec2 pivotAt = aMin + (aMax - aMin) * r->pivot + r->anchoredPosition;
  const Vec2 min = pivotAt - size * r->pivot;
  return {min, min + size};
}

}  // namespace

ScreenBox elementScreenBox(const SceneObject& element, int screenWidth, int screenHeight) {
  const SceneObject* canvasObject = canvasOf(element);
  if (!canvasObject || screenWidth <= 0 || screenHeight <= 0) return {};
  const float factor = canvasObject->getComponent<Canvas>()->scaleFactor(screenWidth, screenHeight);
  // Written as a negation so that NaN is rejected too.
  if (!(factor > 0)) return {};
  const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
  const CanvasBox box = layout(element, *canvasObject, {{0, 0}, {w / factor, h / factor}});
  // The flip swaps the vertical edges: the canvas box's upper edge becomes the smaller screen y.
  return {{box.min.x * factor, h - box.max.y * factor}, {box.max.x * factor, h - box.min.y * factor}};
}

std::vector<ScreenPointer> pointersDown(const Input& input) {
  std::vector<ScreenPointer> out;
  for (const Touch& t : input.touches()) out.push_back({t.id, t.position});
  if (out.empty() && input.pointer(PointerButton::Primary)) out.push_back({-1, input.pointerPosition()});
  return out;
}

}  // namespace engine
