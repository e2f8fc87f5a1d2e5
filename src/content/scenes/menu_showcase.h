#pragma once
// The main menu's backdrop: a pickup parked on rolling terrain at dusk, seen by the
// orbit camera, which circles it slowly by itself and turns with a drag.

namespace engine {
class Engine;
}

namespace offroad {

// Builds the backdrop: sky, sun, terrain, the pickup and the orbiting camera.
void buildMenuShowcase(engine::Engine& engine);

}  // namespace offroad
