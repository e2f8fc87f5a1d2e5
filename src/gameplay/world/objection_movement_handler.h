#pragma once
// A prop that turns and travels back and forth between two points. The travel follows
// the game clock, not the scene's start: every copy with the same rate is in step.

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class SceneObject;
}

namespace offroad {

class ObjectionMovementHandler : public engine::Component {
  ENGINE_COMPONENT(ObjectionMovementHandler)
 public:
  bool Rotatex = false, rotatey = false, rotatez = false;
  // Degrees: about x each frame as it is, about y and z times the physics step.
  float speedofRotation = 0;
  bool Move = false;
  engine::Ref<engine::SceneObject> StartingPosition, EndingPosition;
  float Speedofmovement = 0;  // one-way trips per second

  // Where along the way (0 at the start, 1 at the end) the prop is at game time `t`.
  static float pingPongPhase(double t, float rate);

 protected:
  void onUpdate() noexcept override;

 private:
  bool m_warned = false;  // the missing end points were reported
};

}  // namespace offroad
