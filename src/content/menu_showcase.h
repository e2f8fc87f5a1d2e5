#pragma once
// The main menu's backdrop: a pickup parked on rolling terrain at dusk, seen by a
// camera that circles it slowly.

#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace engine {
class Engine;
}

namespace offroad {

// Circles `target` at `radius` and `height`, `degreesPerSec` in game time, looking at
// the target. Placed in its late update so it always frames the latest pose.
class ShowcaseOrbit : public engine::Component {
  ENGINE_COMPONENT(ShowcaseOrbit)
 public:
  engine::Vec3 target{0, 1, 0};
  float radius = 9;
  float height = 3;
  float degreesPerSec = 6;
  float angleDeg = 200;  // where the circle starts (0: on the target's +Z side)

  // Puts the camera where the current angle says.
  void place() noexcept;

 protected:
  void onCreated() noexcept override { place(); }
  void onLateUpdate() noexcept override;
};

// Builds the backdrop: sky, sun, terrain, the pickup and the orbiting camera.
void buildMenuShowcase(engine::Engine& engine);

}  // namespace offroad
