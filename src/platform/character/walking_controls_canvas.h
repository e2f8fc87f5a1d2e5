#pragma once
// The on-foot controls: a virtual joystick at the bottom left (up walks, down backs off,
// left and right turn), plus the "Vertical" and "Horizontal" axes of the keyboard and
// game controllers. Hidden, it leaves the character standing.

#include "platform/core/handle.h"
#include "platform/scene/component.h"
#include "platform/vehicle/screen_pointers.h"

namespace engine {

class SceneObject;
class WalkingCharacter;
class World;

class WalkingControlsCanvas : public Component {
  ENGINE_COMPONENT(WalkingControlsCanvas)
 public:
  // Builds the controls under `parent` (null: a root object named "PlayerControllerCanvas"):
  // a Canvas with a "Joystick" pad holding its "Knob".
  static WalkingControlsCanvas& create(World& world, SceneObject* parent = nullptr);

  Ref<WalkingCharacter> target;  // found in the scene when empty
  Ref<SceneObject> pad, knob;
  float knobTravel = 70;         // canvas units from the centre for full input

  Vec2 stick() const noexcept { return m_stick; }  // x: turn right, y: walk forward

 protected:
  void onDisabled() noexcept override;
  void onUpdate() noexcept override;

 private:
  WalkingCharacter* findTarget();

  Vec2 m_stick{0, 0};
  bool m_grabbing = false;
  int64_t m_grabId = 0;
  int m_searchCooldown = 0;
};

}  // namespace engine
