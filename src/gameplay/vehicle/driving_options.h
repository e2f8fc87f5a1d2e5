#pragma once
// Applies the player's driving options (extra_keys.h) to the running level, every frame
// so that a change shows at once: the steering rate and its return to centre, the size,
// opacity and side of the on-screen controls, and the camera (chase near, chase far,
// or on the bonnet).

#include <array>
#include <cstdint>

#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace engine {
class FollowCamera;
class SceneObject;
class UiRect;
class VehicleControlsCanvas;
}  // namespace engine

namespace offroad {

class GameController;

// The chase camera's place for a camera choice, from its usual place.
struct ChasePlace {
  float distance = 0;
  float height = 0;
  float lookHeight = 0;
};
ChasePlace chasePlaceFor(int32_t cameraView, const ChasePlace& usual) noexcept;

// Where a control sits with the left-handed layout: its group (the wheel, the two
// arrows, the pedals with the handbrake) moves to the other edge of the screen, each
// control keeping its place within the group, so the left arrow stays on the left and
// the throttle right of the brake. `groupSpan` is the group's near and far extent from
// its edge, added. Applying it twice gives the original back.
struct ControlPlace {
  engine::Vec2 anchor;    // anchorMin and anchorMax, on the bottom edge's left or right end
  engine::Vec2 position;  // anchoredPosition
};
ControlPlace mirrored(const ControlPlace& p, float groupSpan) noexcept;

// Keeps the camera on the bonnet of `vehicle`, looking the way it heads.
class BonnetView : public engine::Component {
  ENGINE_COMPONENT(BonnetView)
 public:
  engine::Ref<GameController> controller;

 protected:
  void onLateUpdate() noexcept override;
};

class DrivingOptions : public engine::Component {
  ENGINE_COMPONENT(DrivingOptions)
 public:
  engine::Ref<GameController> controller;
  engine::Ref<engine::VehicleControlsCanvas> controls;
  engine::Ref<engine::FollowCamera> chaseCamera;
  engine::Ref<BonnetView> bonnet;

 protected:
  void onFirstFrame() noexcept override;
  void onUpdate() noexcept override;

 private:
  static constexpr size_t ControlCount = 6;  // wheel, two arrows, brake, throttle, handbrake
  std::array<engine::Ref<engine::SceneObject>, ControlCount> controlObjects() const;
  void applyControls(float size, float opacity, bool leftHanded);
  void applyCamera(int32_t view);

  std::array<ControlPlace, ControlCount> m_usualPlaces{};
  std::array<float, ControlCount> m_groupSpans{};
  ChasePlace m_usualChase;
  float m_usualWheelReturn = 0;
  bool m_captured = false;
  int32_t m_view = -1;
};

}  // namespace offroad
