#pragma once
// The shipped gameplay scene in a headless engine for tests: the game's data (or another
// folder), bound as the game's engine with its statics reset before and after, physics,
// a log captured in memory, and a main menu to fall back to (it leaves an object
// "MainMenuMarker"). A test adds what else it needs before starting the scene.

#include <memory>
#include <string>

#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace offroad {
class GameController;
}

namespace offroad::testing {

struct GameplayEngine {
  explicit GameplayEngine(std::string assets = OFFROAD_SOURCE_ASSETS);
  ~GameplayEngine();
  GameplayEngine(const GameplayEngine&) = delete;
  GameplayEngine& operator=(const GameplayEngine&) = delete;

  // Starts the scene "Gameplay" and runs its first frame.
  void start();
  // Starts on `level` of `environment`, chosen as the level grid chooses it.
  void startLevel(int environment, int level);
  GameController* controller();

  std::shared_ptr<engine::MemorySink> logs = std::make_shared<engine::MemorySink>();
  std::unique_ptr<engine::Engine> e;
};

}  // namespace offroad::testing
