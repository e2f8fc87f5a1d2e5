#pragma once
// The on-screen driving controls: a steering wheel or left/right arrow buttons at the
// bottom left, brake and throttle pedals and a handbrake button at the bottom right.
// Each frame it reads the pointers held over its elements, adds the keyboard and game
// controller axes ("Horizontal", "Vertical", "Throttle", "Brake", "Handbrake"), and
// hands the result to the vehicle it drives. While it is hidden the vehicle gets no
// driver input, so the vehicle stands still while the player is on foot.
//
// The set that steers is the one that is shown; with both shown,
// VehicleControls::useSteeringWheel picks.

#include <array>
#include <vector>

#include "platform/core/handle.h"
#include "platform/scene/component.h"
#include "platform/vehicle/screen_pointers.h"
#include "platform/vehicle/vehicle_controller.h"

namespace engine {

class Image;
class SceneObject;
class UiRect;
class World;

class VehicleControlsCanvas : public Component {
  ENGINE_COMPONENT(VehicleControlsCanvas)
 public:
  // Builds the controls under `parent` (null: a root object named "VehicleCanvas"):
  // a Canvas with children "SteeringWheel" (holding "Wheel") and "Arrows" (holding
  // "Left" and "Right"), and "Pedals" (holding "Brake", "Throttle", "Handbrake").
  static VehicleControlsCanvas& create(World& world, SceneObject* parent = nullptr);

  // The vehicle driven; when empty, the first vehicle in the scene is taken.
  Ref<VehicleController> target;

  Ref<SceneObject> steeringWheelSet;  // the game's steering-wheel control set
  Ref<SceneObject> arrowSet;          // the game's left/right button control set
  Ref<SceneObject> wheel, leftArrow, rightArrow, brakePedal, throttlePedal, handbrakeButton;

  float maxWheelDeg = 180;          // wheel turn for full lock
  float wheelReturnDegPerSec = 540; // how fast a released wheel centres itself
  float idleAlpha = 0.65f;          // opacity of a control not pressed (pressed ones are opaque)

  // Shows the control set VehicleControls::useSteeringWheel picks and hides the other.
  void applyControlChoice();

  const DriverInput& lastInput() const noexcept { return m_last; }
  float wheelAngleDeg() const noexcept { return m_wheelDeg; }  // positive: turned clockwise

 protected:
  void onDisabled() noexcept override;
  void onUpdate() noexcept override;

 private:
  float readWheel(float dt);
  float readArrows() const;
  bool held(const Ref<SceneObject>& element) const;
  // The image and rectangle of one control or outline, looked up again only when the
  // object changes or loses one: the controls are tinted and followed every frame.
  struct Parts {
    Ref<SceneObject> object;
    Ref<Image> image;
    Ref<UiRect> rect;
  };
  static Parts& partsOf(Parts& parts, SceneObject* object);
  // The controls in the order wheel, left, right, brake, throttle, handbrake.
  enum Control { WheelControl, LeftControl, RightControl, BrakeControl, ThrottleControl, HandbrakeControl };
  SceneObject* control(Control which) const;
  void tint(Control which, bool pressed);
  // Each control's dark outline stands where the control stands, at its scale, and fades
  // with it.
  void followOutlines();
  VehicleController* findTarget();

  // The outline of each control, in the order wheel, arrows, pedals, handbrake.
  std::array<Ref<SceneObject>, 6> m_outlines;
  std::array<Parts, 6> m_controlParts;
  std::array<Parts, 6> m_outlineParts;

  std::vector<ScreenPointer> m_pointers;  // held this frame
  DriverInput m_last;
  float m_wheelDeg = 0;
  int64_t m_grabId = 0;
  bool m_grabbing = false;
  float m_lastAngle = 0;
  int m_searchCooldown = 0;
};

}  // namespace engine
