#include "content/game.h"

#include <cstdlib>

#include "content/levels/level_loader.h"
#include "content/scenes/gameplay_scene.h"
#include "content/scenes/garage_scene.h"
#include "content/scenes/level_selection_scene.h"
#include "content/scenes/loading_scene.h"
#include "content/scenes/main_menu_scene.h"
#include "content/scenes/splash_scene.h"
#include "content/vehicles/vehicle_loader.h"
#include "flow/mainmenu_settings_handler.h"
#include "flow/scene_names.h"
#include "platform/ads/ad_networks.h"
#include "platform/ads/simulated_ad_settings.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/tween/tweens.h"
#include "state/game_context.h"

namespace offroad {

void registerGame(engine::Engine& engine) {
  bindGameEngine(engine);
  // Added up front so the first tween does not add a subsystem mid-frame.
  engine::Tweens::of(engine);
  // Colliders, triggers and vehicles of the gameplay scene need the physics world.
  if (!engine::PhysicsWorld::find(engine)) engine.addSubsystem(std::make_unique<engine::PhysicsWorld>(engine));
  // Desktop runs reach the simulated ad networks, set up from the data directory or the
  // environment.
  engine::ads::AdNetworks::of(engine).useSimulated(engine::ads::loadAdSettings(
      engine.app().dataDir, std::getenv(engine::ads::AdSettingsVariable), engine.log()));

  applyStoredQuality(engine);

  auto& table = engine.scenes();
  // Build order: the splash first; the main menu at 1 (the ad countdown's own rule).
  table.registerScene(std::string(scenes::Splash), buildSplashScene);
  table.registerScene(std::string(scenes::MainMenu), buildMainMenuScene);
  table.registerScene(std::string(scenes::Loading), buildLoadingScene);
  table.registerScene(std::string(scenes::VehicleSelection), buildGarageScene);
  table.registerScene(std::string(scenes::LevelSelection), buildLevelSelectionScene);
  table.registerScene(std::string(scenes::Gameplay), buildGameplayScene,
                       {std::string(scenes::GameplayAlias)});
}

int checkGameData(const std::string& assetsDir, std::ostream& err) {
  const int levels = checkLevels(assetsDir, err);
  const int vehicles = checkVehicles(assetsDir, err);
  return levels == 0 && vehicles == 0 ? 0 : 2;
}

}  // namespace offroad
