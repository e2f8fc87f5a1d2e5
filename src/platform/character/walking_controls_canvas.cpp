/*
 * Builds a joystick from UI objects and, each frame, turns the pointer holding it into a stick
 * vector. That vector is added to the input axes and handed to the target character. The stick
 * starts from zero on every update, while the id of the grabbing pointer is kept, so a drag goes
 * on after the pointer leaves the pad.
 */
#include "platform/character/walking_controls_canvas.h"

#include <algorithm>

#include "platform/character/walking_character.h"
#include "platform/scene/engine.h"
#include "platform/ui/widgets.h"

namespace engine {

namespace {
constexpr int SearchEveryFrames = 15;
}

WalkingControlsCanvas& WalkingControlsCanvas::create(World& world, SceneObject* parent) {
  SceneObject& root = world.createObject("PlayerControllerCanvas", parent);
  auto& rr = root.addComponent<UiRect>();
  rr.anchorMin = {0, 0};
  rr.anchorMax = {1, 1};
  rr.sizeDelta = {0, 0};
  Canvas& canvas = root.addComponent<Canvas>();
  canvas.sortOrder = 10;
  canvas.navigable = false;  // walking controls: touch only
  SceneObject& padObject = world.createObject("Joystick", &root);
  auto& pr = padObject.addComponent<UiRect>();
  // Both anchors on one corner give the pad a fixed size and offset instead of stretching with its
  // parent.
  pr.anchorMin = pr.anchorMax = {0, 0};
  pr.anchoredPosition = {190, 190};
  pr.sizeDelta = {240, 240};
  auto& pi = padObject.addComponent<Image>();
  pi.sprite = "joystick_pad";
  pi.color = Color(1, 1, 1, 0.5f);
  SceneObject& knobObject = world.createObject("Knob", &padObject);
  auto& kr = knobObject.addComponent<UiRect>();
  kr.sizeDelta = {100, 100};
  knobObject.addComponent<Image>().sprite = "joystick_knob";
  auto& c = root.addComponent<WalkingControlsCanvas>();
  c.pad = &padObject;
  c.knob = &knobObject;
  return c;
}

WalkingCharacter* WalkingControlsCanvas::findTarget() {
  if (WalkingCharacter* t = target.get()) return t;
  // Limits scene searches while there is no target: the first call searches at once, then 15 calls
  // return null and the 16th searches again.
  if (m_searchCooldown-- > 0) return nullptr;
  m_searchCooldown = SearchEveryFrames;
  target = world().findObjectOfType<WalkingCharacter>();
  return target.get();
}

void WalkingControlsCanvas::onUpdate() noexcept {
  const Input& in = engine().input();
  const std::vector<ScreenPointer> pointers = pointersDown(in);
  const Application& app = engine().app();
  SceneObject* padObject = pad.get();
  m_stick = {0, 0};
  if (padObject && padObject->activeInHierarchy()) {
    const ScreenBox box = elementScreenBox(*padObject, app.screenWidth(), app.screenHeight());
    const Vec2 c = box.center();
    const float reach = std::min(box.size().x, box.size().y) * 0.5f;
    // Screen pixels per canvas unit, from the pad's own size.
    const float unit = padObject->getComponent<UiRect>() ? box.size().x / padObject->getComponent<UiRect>()->sizeDelta.x : 1.0f;
    // A 240-unit pad drawn 480 pixels wide has 2 pixels per unit, so 70 units of travel become 140
    // pixels. The floor of 1 keeps the division below away from zero.
    const float travel = std::max(knobTravel * unit, 1.0f);
    const ScreenPointer* grabbed = nullptr;
    for (const ScreenPointer& p : pointers)
      if (m_grabbing && p.id == m_grabId) grabbed = &p;
    // A new pointer can take the stick only once the held one is gone, and it must touch down or
    // slide within the circle that fits the pad.
    if (!grabbed) {
      m_grabbing = false;
      for (const ScreenPointer& p : pointers)
        if (glm::length(p.position - c) <= reach) {
          m_grabbing = true;
          m_grabId = p.id;
          grabbed = &p;
          break;
        }
    }
    if (grabbed) {
      Vec2 d = (grabbed->position - c) / travel;
      // Limits the length rather than each axis, so the knob stays inside its circle on diagonals;
      // shorter pulls keep their partial strength.
      if (glm::length(d) > 1) d = glm::normalize(d);
      m_stick = {d.x, -d.y};  // screen y grows downwards
    }
  }
  // The knob shows the pointer's stick alone, before the axes are added, and returns to the centre
  // when nothing holds it.
  if (UiRect* k = knob ? knob.get()->getComponent<UiRect>() : nullptr) k->anchoredPosition = m_stick * knobTravel;
  const float forward = std::clamp(m_stick.y + in.axis("Vertical"), -1.0f, 1.0f);
  const float turn = std::clamp(m_stick.x + in.axis("Horizontal"), -1.0f, 1.0f);
  if (WalkingCharacter* t = findTarget()) t->setMoveInput(forward, turn);
}

// The character keeps its last input, so it has to be zeroed here or it would walk on. Only a
// target already known is used; no search is started.
void WalkingControlsCanvas::onDisabled() noexcept {
  m_stick = {0, 0};
  m_grabbing = false;
  if (WalkingCharacter* t = target.get()) t->setMoveInput(0, 0);
}

}  // namespace engine
