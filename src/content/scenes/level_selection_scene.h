#pragma once
// The level selection scene: the level grid of the current environment with play, back
// and free drive.

namespace engine {
class Engine;
}

namespace offroad {

void buildLevelSelectionScene(engine::Engine& engine);

}  // namespace offroad
