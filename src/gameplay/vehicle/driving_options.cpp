/*
 * Captures the usual control places, chase distances and wheel return speed once at the first
 * frame, then on each update reads the options and writes the results to the vehicle, the control
 * canvas and the cameras. Values that scale or move something are worked out from that capture,
 * not from what the previous frame wrote, so repeating them doesn't accumulate. Updates do nothing
 * until the capture is made. While the bonnet view is enabled, it places its own camera in the
 * late update.
 */
#include "gameplay/vehicle/driving_options.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "gameplay/controller/game_controller.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_controls_canvas.h"
#include "state/extra_keys.h"

namespace offroad {

using option_keys::CameraView;

// Any view other than ChaseFar, the bonnet included, gets the usual place unchanged. For ChaseFar,
// a usual distance of 5 becomes 8 and a height of 2 becomes 3.4.
ChasePlace chasePlaceFor(int32_t cameraView, const ChasePlace& usual) noexcept {
  if (cameraView != static_cast<int32_t>(CameraView::ChaseFar)) return usual;
  // Further back and higher: more of the track ahead over the vehicle's roof.
  return {usual.distance * 1.6f, usual.height * 1.7f, usual.lookHeight * 1.25f};
}

// Positions run inwards from the anchored edge: positive from the left, negative from the right.
// With arrows at 100 and 200 on the left and a span of 300, they land at -200 and -100 on the
// right, so their order is kept; mirroring -200 again gives 100.
ControlPlace mirrored(const ControlPlace& p, float groupSpan) noexcept {
  const bool fromLeft = p.anchor.x < 0.5f;
  return {{1.0f - p.anchor.x, p.anchor.y}, {p.position.x + (fromLeft ? -groupSpan : groupSpan), p.position.y}};
}

void BonnetView::onLateUpdate() noexcept {
  GameController* c = controller ? controller.get() : GameController::Instance.get();
  const engine::SceneObject* vehicle = c ? c->currentVehicle.get() : nullptr;
  const engine::VehicleController* drive = c ? c->vehicleController() : nullptr;
  if (!vehicle || !drive) return;
  const engine::VehicleTuning& t = drive->tuning();
  const engine::Transform& v = vehicle->transform();
  // Just above the bonnet's top, a little ahead of the windscreen.
  const engine::Vec3 local{0, t.chassisCenter.y + t.chassisSize.y * 0.5f + 0.35f, t.chassisSize.z * 0.18f};
  const engine::Quat heading = v.rotation();
  // The offset is in the vehicle's axes, so the heading must rotate it into the world before it is
  // added. A chassis 1 high centred at 0.5 and 4 long puts the camera 1.35 up and 0.72 ahead.
  transform().setPositionAndRotation(v.position() + heading * local, heading);
}

// The order is a contract: m_usualPlaces, m_groupSpans and the group ranges in onFirstFrame are
// indexed by it. Without a canvas all entries are empty, and the callers skip those.
std::array<engine::Ref<engine::SceneObject>, DrivingOptions::ControlCount> DrivingOptions::controlObjects() const {
  const engine::VehicleControlsCanvas* c = controls.get();
  if (!c) return {};
  return {c->wheel, c->leftArrow, c->rightArrow, c->brakePedal, c->throttlePedal, c->handbrakeButton};
}

void DrivingOptions::onFirstFrame() noexcept {
  const auto objects = controlObjects();
  std::array<float, ControlCount> halfWidths{};
  for (size_t i = 0; i < ControlCount; ++i)
    if (const engine::SceneObject* o = objects[i].get())
      if (const auto* rect = o->getComponent<engine::UiRect>()) {
        m_usualPlaces[i] = {rect->anchorMin, rect->anchoredPosition};
        halfWidths[i] = rect->sizeDelta.x * 0.5f;
      }
  // The groups in controlObjects' order: the wheel; the two arrows; brake, throttle
  // and handbrake.
  const std::array<std::pair<size_t, size_t>, 3> groups{{{0, 1}, {1, 3}, {3, 6}}};
  for (const auto& [from, to] : groups) {
    float nearest = 1e9f, farthest = -1e9f;
    for (size_t i = from; i < to; ++i) {
      // The absolute value lets a group on the right edge, with negative positions, be measured
      // like one on the left. Arrows at 100 and 200 with half widths of 50 reach from 50 to 250,
      // giving a span of 300.
      const float fromEdge = std::abs(m_usualPlaces[i].position.x);
      nearest = std::min(nearest, fromEdge - halfWidths[i]);
      farthest = std::max(farthest, fromEdge + halfWidths[i]);
    }
    for (size_t i = from; i < to; ++i) m_groupSpans[i] = nearest + farthest;
  }
  if (const engine::FollowCamera* f = chaseCamera.get()) m_usualChase = {f->distance, f->height, f->lookHeight};
  if (const engine::VehicleControlsCanvas* c = controls.get()) m_usualWheelReturn = c->wheelReturnDegPerSec;
  m_captured = true;
}

void DrivingOptions::applyControls(float size, float opacity, bool leftHanded) {
  const auto objects = controlObjects();
  for (size_t i = 0; i < ControlCount; ++i) {
    engine::SceneObject* o = objects[i].get();
    auto* rect = o ? o->getComponent<engine::UiRect>() : nullptr;
    if (!rect) continue;
    const ControlPlace place = leftHanded ? mirrored(m_usualPlaces[i], m_groupSpans[i]) : m_usualPlaces[i];
    rect->anchorMin = rect->anchorMax = place.anchor;
    rect->anchoredPosition = place.position;
    rect->scale = {size, size};
  }
  if (engine::VehicleControlsCanvas* c = controls.get()) c->idleAlpha = opacity;
}

void DrivingOptions::applyCamera(int32_t view) {
  const bool onBonnet = view == static_cast<int32_t>(CameraView::Bonnet);
  if (engine::FollowCamera* f = chaseCamera.get()) {
    const ChasePlace p = chasePlaceFor(view, m_usualChase);
    f->distance = p.distance;
    f->height = p.height;
    f->lookHeight = p.lookHeight;
    // Snaps only on a change of view, after the new distances are written. Since m_view starts at
    // -1, the first view applied counts as a change too.
    if (view != m_view) f->snap();
    f->setEnabled(!onBonnet);
  }
  if (BonnetView* b = bonnet.get()) b->setEnabled(onBonnet);
  m_view = view;
}

void DrivingOptions::onUpdate() noexcept {
  // Before the capture the stored places are all zero, and applying them would pile the controls
  // up at one point.
  if (!m_captured) return;
  using namespace option_keys;
  const auto& prefs = engine().prefs();
  GameController* c = controller ? controller.get() : GameController::Instance.get();
  const float sensitivity = SteeringSensitivity.read(prefs);
  const float steeringReturn = SteeringReturn.read(prefs);
  // The vehicle is looked up again each frame, so one that becomes current later gets the same
  // scales.
  if (engine::VehicleController* drive = c ? c->vehicleController() : nullptr) {
    drive->steerRateScale = sensitivity;
    drive->steerReturnScale = steeringReturn;
  }
  if (engine::VehicleControlsCanvas* canvas = controls.get())
    canvas->wheelReturnDegPerSec = m_usualWheelReturn * steeringReturn;
  applyControls(ControlsSize.read(prefs), ControlsOpacity.read(prefs), LeftHanded.read(prefs) == 1);
  applyCamera(CameraViewChoice.read(prefs));
}

}  // namespace offroad
