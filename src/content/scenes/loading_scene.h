#pragma once
// The loading scene: its own progress bar while the next scene loads.

namespace engine {
class Engine;
}

namespace offroad {

void buildLoadingScene(engine::Engine& engine);

}  // namespace offroad
