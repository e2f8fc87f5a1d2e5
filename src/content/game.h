#pragma once
// Registers the game's scenes with the engine, in build order.

namespace engine {
class Engine;
}

namespace offroad {

void registerGame(engine::Engine& engine);

}  // namespace offroad
