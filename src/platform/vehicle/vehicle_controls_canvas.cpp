/*
 * Builds a set of touch driving controls and, each frame, merges touches with the input axes into
 * one DriverInput for a vehicle. create lays out the objects and pairs each control with its
 * outline; after that onUpdate does the work. It stores the pointers first, because held and
 * readWheel test against that list, then reads the steering, tints the controls, copies their look
 * to the outlines and sends the result to the vehicle from findTarget. The Control enum ties
 * controls, outlines and cached Parts together by index, so their orders must agree.
 */
#include "platform/vehicle/vehicle_controls_canvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/scene/engine.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/screen_pointers.h"
#include "platform/vehicle/vehicle_controls.h"

namespace engine {

namespace {

constexpr float IdleAlpha = 0.65f;
// While no target is set, findTarget lets this many calls pass between searches: 15 calls return
// null and the 16th looks again.
constexpr int SearchEveryFrames = 15;
// A key or a controller's axis past this counts as pressing the control it stands for.
constexpr float PressedAxis = 0.1f;
// Each control stands on a dark copy of itself this many units larger, so it keeps an
// edge on snow, sand and a bright sky.
constexpr float OutlineGrowth = 10;
const Color OutlineColor{0.05f, 0.07f, 0.09f, 0.7f};

// Both anchors share one point, so size is the element's full size and pos its offset from that
// point. An anchor of {1, 0} with x -150 therefore sits left of the parent's bottom right corner.
SceneObject& element(World& world, SceneObject& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size,
                     const char* sprite) {
  SceneObject& o = world.createObject(name, &parent);
  auto& r = o.addComponent<UiRect>();
  r.anchorMin = r.anchorMax = anchor;
  r.anchoredPosition = pos;
  r.sizeDelta = size;
  if (sprite) {
    auto& img = o.addComponent<Image>();
    img.sprite = sprite;
    img.color = Color(1, 1, 1, IdleAlpha);
  }
  return o;
}

// A control with its dark outline drawn under it (a sibling made first draws first).
SceneObject& outlined(World& world, SceneObject& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size,
                      const char* sprite) {
  // create finds the outline again by this suffix, so the two must change together.
  const std::string outlineName = std::string(name) + "Outline";
  SceneObject& outline =
      element(world, parent, outlineName.c_str(), anchor, pos, size + Vec2(OutlineGrowth, OutlineGrowth), sprite);
  auto* img = outline.getComponent<Image>();
  img->color = OutlineColor;
  img->raycastTarget = false;
  return element(world, parent, name, anchor, pos, size, sprite);
}

SceneObject& stretched(World& world, SceneObject& parent, const char* name) {
  SceneObject& o = world.createObject(name, &parent);
  auto& r = o.addComponent<UiRect>();
  r.anchorMin = {0, 0};
  r.anchorMax = {1, 1};
  r.sizeDelta = {0, 0};
  return o;
}

// Brings an angle into -180..180 by whole turns, so a step across the atan2 seam stays small: from
// 170 to -170 the raw change is -340, which becomes 20.
float wrap180(float deg) {
  while (deg > 180) deg -= 360;
  while (deg < -180) deg += 360;
  return deg;
}

}  // namespace

VehicleControlsCanvas& VehicleControlsCanvas::create(World& world, SceneObject* parent) {
  SceneObject& root = parent ? stretched(world, *parent, "VehicleCanvas") : world.createObject("VehicleCanvas");
  // With a parent, stretched has already added the UiRect; a root object gets the same full-size
  // one here.
  if (!parent) {
    auto& r = root.addComponent<UiRect>();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.sizeDelta = {0, 0};
  }
  Canvas& canvas = root.addComponent<Canvas>();
  canvas.sortOrder = 10;
  canvas.navigable = false;  // driving controls: touch only
  SceneObject& wheelSet = stretched(world, root, "SteeringWheel");
  SceneObject& wheelObject = outlined(world, wheelSet, "Wheel", {0, 0}, {200, 190}, {270, 270}, "steering_wheel");
  SceneObject& arrows = stretched(world, root, "Arrows");
  SceneObject& left = outlined(world, arrows, "Left", {0, 0}, {115, 120}, {160, 160}, "arrow_left");
  SceneObject& right = outlined(world, arrows, "Right", {0, 0}, {300, 120}, {160, 160}, "arrow_right");
  SceneObject& pedals = stretched(world, root, "Pedals");
  SceneObject& brake = outlined(world, pedals, "Brake", {1, 0}, {-330, 130}, {130, 200}, "pedal_brake");
  SceneObject& throttle = outlined(world, pedals, "Throttle", {1, 0}, {-150, 150}, {130, 240}, "pedal_throttle");
  SceneObject& handbrake = outlined(world, pedals, "Handbrake", {1, 0}, {-330, 320}, {130, 100}, "handbrake");
  auto& c = root.addComponent<VehicleControlsCanvas>();
  c.steeringWheelSet = &wheelSet;
  c.arrowSet = &arrows;
  c.wheel = &wheelObject;
  c.leftArrow = &left;
  c.rightArrow = &right;
  c.brakePedal = &brake;
  c.throttlePedal = &throttle;
  c.handbrakeButton = &handbrake;
  const SceneObject* controls[] = {&wheelObject, &left, &right, &brake, &throttle, &handbrake};
  for (size_t i = 0; i < c.m_outlines.size(); ++i) {
    SceneObject* parent = controls[i]->parent();
    c.m_outlines[i] = parent ? parent->findChild(controls[i]->name() + "Outline") : nullptr;
  }
  c.applyControlChoice();
  return c;
}

// Reads the shared choice once per call, so whoever changes useSteeringWheel must call this again
// for the sets to switch.
void VehicleControlsCanvas::applyControlChoice() {
  if (SceneObject* w = steeringWheelSet.get()) w->setActive(VehicleControls::useSteeringWheel);
  if (SceneObject* a = arrowSet.get()) a->setActive(!VehicleControls::useSteeringWheel);
}

VehicleController* VehicleControlsCanvas::findTarget() {
  if (VehicleController* v = target.get()) return v;
  if (m_searchCooldown-- > 0) return nullptr;
  m_searchCooldown = SearchEveryFrames;
  target = world().findObjectOfType<VehicleController>();
  return target.get();
}

// True while some pointer of this frame is over the element's box. No pointer is tied to a
// control, so a finger may slide from one pedal to the next, and a hidden element never counts as
// held.
bool VehicleControlsCanvas::held(const Ref<SceneObject>& e) const {
  const SceneObject* o = e.get();
  if (!o || !o->activeInHierarchy() || m_pointers.empty()) return false;
  const Application& app = engine().app();
  const ScreenBox box = elementScreenBox(*o, app.screenWidth(), app.screenHeight());
  return std::any_of(m_pointers.begin(), m_pointers.end(), [&](const ScreenPointer& p) { return box.contains(p.position); });
}

// Refreshes a cache entry when its object differs or one of the two components has gone. A null
// object empties the entry.
VehicleControlsCanvas::Parts& VehicleControlsCanvas::partsOf(Parts& parts, SceneObject* object) {
  if (parts.object.get() != object || (object && (!parts.image.get() || !parts.rect.get()))) {
    parts.object = object;
    parts.image = object ? object->getComponent<Image>() : nullptr;
    parts.rect = object ? object->getComponent<UiRect>() : nullptr;
  }
  return parts;
}

SceneObject* VehicleControlsCanvas::control(Control which) const {
  const Ref<SceneObject>* controls[] = {&wheel, &leftArrow, &rightArrow, &brakePedal, &throttlePedal, &handbrakeButton};
  return controls[which]->get();
}

// Copies placement, scale and opacity but not sizeDelta, which must stay OutlineGrowth larger.
// Opacity is capped by OutlineColor: an idle control at 0.65 gives 0.65, a pressed one at 1 gives
// 0.7.
void VehicleControlsCanvas::followOutlines() {
  for (size_t i = 0; i < m_outlines.size(); ++i) {
    SceneObject* outline = m_outlines[i].get();
    SceneObject* controlObject = control(static_cast<Control>(i));
    if (!outline || !controlObject) continue;
    const Parts& outlineParts = partsOf(m_outlineParts[i], outline);
    const Parts& controlParts = partsOf(m_controlParts[i], controlObject);
    UiRect* to = outlineParts.rect.get();
    const UiRect* from = controlParts.rect.get();
    Image* shade = outlineParts.image.get();
    const Image* face = controlParts.image.get();
    if (!to || !from || !shade || !face) continue;
    to->anchorMin = from->anchorMin;
    to->anchorMax = from->anchorMax;
    to->anchoredPosition = from->anchoredPosition;
    to->scale = from->scale;
    shade->color.a = std::min(OutlineColor.a, face->color.a);
  }
}

void VehicleControlsCanvas::tint(Control which, bool pressed) {
  if (SceneObject* o = control(which))
    if (Image* img = partsOf(m_controlParts[which], o).image.get()) img->color.a = pressed ? 1.0f : idleAlpha;
}

// Returns the share of full lock from the dragged angle summed in m_wheelDeg. A grab is held by
// pointer id, so the finger may leave the wheel and still steer; with no grab the wheel runs back
// to centre.
float VehicleControlsCanvas::readWheel(float dt) {
  SceneObject* w = wheel.get();
  const Application& app = engine().app();
  const ScreenBox box = w ? elementScreenBox(*w, app.screenWidth(), app.screenHeight()) : ScreenBox{};
  const Vec2 c = box.center();
  const float radius = std::min(box.size().x, box.size().y) * 0.5f;
  auto angleOf = [&](Vec2 p) { return std::atan2(p.y - c.y, p.x - c.x) * Rad2Deg; };  // clockwise on screen
  const ScreenPointer* grabbed = nullptr;
  if (m_grabbing)
    for (const ScreenPointer& p : m_pointers)
      if (p.id == m_grabId) grabbed = &p;
  if (!grabbed) {
    m_grabbing = false;
    // The first pointer inside the wheel's circle takes hold. Its angle becomes the starting
    // angle, so the grab itself turns nothing.
    for (const ScreenPointer& p : m_pointers) {
      if (radius > 0 && glm::length(p.position - c) <= radius) {
        m_grabbing = true;
        m_grabId = p.id;
        m_lastAngle = angleOf(p.position);
        grabbed = &p;
        break;
      }
    }
  }
  if (grabbed) {
    const float a = angleOf(grabbed->position);
    // Turning past the centre of the wheel makes no sense; ignore the jump there.
    if (glm::length(grabbed->position - c) > radius * 0.15f) m_wheelDeg += wrap180(a - m_lastAngle);
    // Updated even where the jump was ignored, so leaving the centre adds just the last frame's
    // change.
    m_lastAngle = a;
    m_wheelDeg = std::clamp(m_wheelDeg, -maxWheelDeg, maxWheelDeg);
  } else {
    // At 540 degrees a second and a 0.02 s frame the wheel returns 10.8 degrees. Anything closer
    // to centre than that snaps to 0, or it would swing past and back.
    const float back = wheelReturnDegPerSec * dt;
    m_wheelDeg = std::abs(m_wheelDeg) <= back ? 0.0f : m_wheelDeg - std::copysign(back, m_wheelDeg);
  }
  return maxWheelDeg > 0 ? m_wheelDeg / maxWheelDeg : 0.0f;
}

float VehicleControlsCanvas::readArrows() const {
  return (held(rightArrow) ? 1.0f : 0.0f) - (held(leftArrow) ? 1.0f : 0.0f);
}

void VehicleControlsCanvas::onUpdate() noexcept {
  const Input& in = engine().input();
  m_pointers = pointersDown(in);
  const SceneObject* wheelSet = steeringWheelSet.get();
  const SceneObject* arrows = arrowSet.get();
  const bool wheelShown = wheelSet && wheelSet->activeInHierarchy();
  const bool arrowsShown = arrows && arrows->activeInHierarchy();
  // With one set shown, that set steers; the shared choice decides just when both are. With
  // neither shown, steering comes from the Horizontal axis alone.
  const bool useWheel = wheelShown && (!arrowsShown || VehicleControls::useSteeringWheel);
  // Unscaled time lets the wheel centre itself even when game time is slowed or stopped.
  const float dt = engine().time().unscaledDeltaTime();

  DriverInput d;
  float screenSteer = 0;
  if (useWheel) {
    screenSteer = readWheel(dt);
  } else {
    m_grabbing = false;
    m_wheelDeg = 0;
    if (arrowsShown) screenSteer = readArrows();
  }
  const bool brakeHeld = held(brakePedal), throttleHeld = held(throttlePedal), handHeld = held(handbrakeButton);
  const float vertical = in.axis("Vertical");
  const float horizontal = in.axis("Horizontal");
  const float throttleAxis = in.axis("Throttle"), brakeAxis = in.axis("Brake"), handbrakeAxis = in.axis("Handbrake");
  // The controls light up for keys and controllers as well as for touch, so every
  // player sees what the vehicle is being told.
  tint(BrakeControl, brakeHeld || -vertical > PressedAxis || brakeAxis > PressedAxis);
  tint(ThrottleControl, throttleHeld || vertical > PressedAxis || throttleAxis > PressedAxis);
  tint(HandbrakeControl, handHeld || handbrakeAxis > 0.5f);
  tint(LeftControl, arrowsShown && (held(leftArrow) || -horizontal > PressedAxis));
  tint(RightControl, arrowsShown && (held(rightArrow) || horizontal > PressedAxis));
  tint(WheelControl, useWheel && (m_grabbing || std::abs(horizontal) > PressedAxis));

  // Touch and axis add up, so opposite full inputs cancel and matching ones stop at full lock.
  d.steering = std::clamp(screenSteer + horizontal, -1.0f, 1.0f);
  // The wheel shows the steering in force, whether a finger, a key or a stick gives it.
  if (SceneObject* w = wheel.get(); w && useWheel)
    w->transform().setLocalEulerAngles({0, 0, -d.steering * maxWheelDeg});  // a y-up canvas turns clockwise by -z
  followOutlines();
  // The strongest source wins. The pedal's 0 keeps a negative Vertical, which means brake, from
  // counting here.
  d.throttle = std::clamp(std::max({throttleHeld ? 1.0f : 0.0f, vertical, throttleAxis}), 0.0f, 1.0f);
  d.brake = std::clamp(std::max({brakeHeld ? 1.0f : 0.0f, -vertical, brakeAxis}), 0.0f, 1.0f);
  d.handbrake = handHeld || handbrakeAxis > 0.5f;
  m_last = d;
  // Sent every frame, even when all is zero, so it replaces whatever other code gave this vehicle
  // through setDriverInput.
  if (VehicleController* v = findTarget()) v->setDriverInput(d);
}

// The controller holds on to the input it was given, so a zero one is sent to release the pedals.
// It uses target directly, as there is nothing to release on a vehicle not yet found.
void VehicleControlsCanvas::onDisabled() noexcept {
  m_last = DriverInput{};
  m_grabbing = false;
  m_wheelDeg = 0;
  if (VehicleController* v = target.get()) v->setDriverInput(DriverInput{});
}

}  // namespace engine
