#pragma once
// The last guard of the world's edge. Solid bounds close the playable area, but
// whatever still ends up below the ground (a fall through the terrain, a launch over a
// bound) would fall for ever: the player's vehicle and the walking character are put
// back upright on the ground near where they left it, and the log says so.

#include <optional>

#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace engine {
class HeightFieldCollider;
class SceneObject;
}  // namespace engine

namespace offroad {

class BelowGroundRecovery : public engine::Component {
  ENGINE_COMPONENT(BelowGroundRecovery)
 public:
  // How far below the ground an object's origin may go before it counts as fallen
  // through: more than a wheel sinks into a slope between the terrain's samples.
  static constexpr float BelowGroundM = 2.5f;
  // A put-back object lands this far inside the bounds, clear of the wall it crossed.
  static constexpr float BackInsideM = 8;

  engine::Ref<engine::HeightFieldCollider> ground;  // the terrain
  float insideHalfSize = 120;  // half the side of the square inside the bounds, centred on the origin

  // Ground height at world (x, z); the nearest edge's beyond the terrain. 0 without ground.
  float groundAt(float x, float z) const;

 protected:
  void onLateUpdate() noexcept override;

 private:
  struct Watch {
    engine::Vec3 lastGood{0, 0, 0};
    bool seen = false;
  };
  // Checks one object; `vehicle` says how to stand it up again.
  void guard(engine::SceneObject* object, Watch& watch, bool vehicle);
  void putBack(engine::SceneObject& object, const Watch& watch, bool vehicle);

  Watch m_vehicle;
  Watch m_walker;
};

}  // namespace offroad
