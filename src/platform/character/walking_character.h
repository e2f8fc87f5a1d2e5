#pragma once
// A person on foot: an upright capsule body that walks forwards and backwards and turns
// on the spot, held on the ground by gravity. Its input comes from the walking controls
// (WalkingControlsCanvas, which also reads the keyboard) or from code.

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {

class RigidBody;
class SceneObject;

class WalkingCharacter : public Component {
  ENGINE_COMPONENT(WalkingCharacter)
 public:
  // Adds to `object` a rotation-locked RigidBody, a standing CapsuleCollider with its
  // feet at the object's origin, and the WalkingCharacter.
  static WalkingCharacter& create(SceneObject& object, float heightM = 1.8f, float radiusM = 0.35f);

  float walkSpeed = 3.5f;         // m/s forwards
  float backwardSpeed = 1.8f;     // m/s backwards
  float turnSpeedDegPerSec = 150;

  // forward: -1 back .. 1 ahead; turn: -1 left .. 1 right.
  void setMoveInput(float forward, float turn) noexcept;
  float forwardInput() const noexcept { return m_forward; }
  float turnInput() const noexcept { return m_turn; }
  // Standing on something solid (checked each frame).
  bool isGrounded() const noexcept { return m_grounded; }

 protected:
  void onDisabled() noexcept override;
  void onUpdate() noexcept override;

 private:
  Ref<RigidBody> m_body;
  float m_forward = 0;
  float m_turn = 0;
  bool m_grounded = false;
};

}  // namespace engine
