/*
 * Prepares a headless engine with the gameplay scene registered but not started, leaving room for
 * a test to add subsystems or preferences before start().
 */
#include "support/gameplay_engine.h"

#include <utility>

#include "content/scenes/gameplay_scene.h"
#include "gameplay/controller/game_controller.h"
#include "platform/physics/physics_world.h"
#include "state/game_context.h"
#include "state/pref_keys.h"

namespace offroad::testing {

GameplayEngine::GameplayEngine(std::string assets) {
  resetGameStatics();
  engine::EngineConfig config;
  config.assetsDir = std::move(assets);
  e = std::make_unique<engine::Engine>(config);
  e->log().addSink(logs);
  bindGameEngine(*e);
  e->addSubsystem(std::make_unique<engine::PhysicsWorld>(*e));
  e->scenes().registerScene("MainMenu", [](engine::Engine& en) { en.world().createObject("MainMenuMarker"); });
  e->scenes().registerScene("Gameplay", buildGameplayScene, {"GamePlay"});
}

GameplayEngine::~GameplayEngine() {
  // Destroyed before the reset, because objects dying with the engine may still change the game's
  // statics.
  e.reset();
  resetGameStatics();
}

void GameplayEngine::start() {
  e->scenes().startWith("Gameplay");
  e->runFrame();
}

void GameplayEngine::startLevel(int environment, int level) {
  // Both preferences are written before the scene starts. The level is stored under a key
  // belonging to the environment, so `environment` must be one environmentKeys() knows.
  e->prefs().setInt("EnvironmentType", environment);
  e->prefs().setInt(std::string(environmentKeys(environment)->selectedLevel.name), level);
  start();
}

GameController* GameplayEngine::controller() { return GameController::Instance.get(); }

}  // namespace offroad::testing
