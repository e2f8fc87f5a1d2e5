// Golden pictures of the gameplay scene as a player sees it behind the vehicle, without
// the on-screen controls: the first level in each environment and weather, the desert
// season, and the lake level with its mirror water.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "cameras/mirror_reflection.h"
#include "content/levels/level_loader.h"
#include "content/levels/terrain_shape.h"
#include "content/scenes/gameplay_scene.h"
#include "gameplay/controller/game_controller.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/widgets.h"
#include "state/game_context.h"
#include "state/pref_keys.h"
#include "support/golden_screens.h"

namespace offroad {
namespace {

struct Look {
  int environment = 0, weather = 0, season = 0, level = 0;
  bool lakeView = false;  // a still camera on the shore instead of the one behind the vehicle
};

// Looks from the lake level's road across its west water at the far shore, whose
// trees and rock wall the water mirrors.
void lakeView(engine::Engine& e, const LevelDef& level) {
  for (engine::Camera* cam : e.world().findObjectsOfType<engine::Camera>())
    if (!cam->object().getComponent<ReflectionCameraControl>()) cam->setEnabled(false);
  const TerrainDef& t = level.terrain;
  engine::SceneObject& o = e.world().createObject("ShoreCamera");
  o.transform().setPosition({-2, terrainHeight(t, -2, 14) + 4, 14});
  o.transform().lookAt({-30, terrainHeight(t, -30, 40) - 1, 40});
  auto& cam = o.addComponent<engine::Camera>();
  cam.isMainCamera = true;
  cam.clearMode = engine::ClearMode::Sky;
  cam.fieldOfView = 55;
}

// The level's scene after its opening, two seconds in with the vehicle standing at its
// start, so the weather has filled the air; null when no OpenGL context can be made here.
std::unique_ptr<engine::Engine> scene(const Look& look) {
  resetGameStatics();
  engine::EngineConfig config;
  config.screenWidth = 640;
  config.screenHeight = 360;
  config.assetsDir = OFFROAD_SOURCE_ASSETS;
  auto e = std::make_unique<engine::Engine>(config);
  bindGameEngine(*e);
  e->addSubsystem(std::make_unique<engine::PhysicsWorld>(*e));
  auto& renderer = e->addSubsystem(engine::createRenderSystem(*e, engine::RenderBackend::Headless));
  if (renderer.backend() != engine::RenderBackend::Headless) return nullptr;
  e->app().setQualityLevel(2);
  e->scenes().registerScene("MainMenu", [](engine::Engine&) {});
  e->scenes().registerScene("Gameplay", buildGameplayScene);
  keys::EnvironmentType.write(e->prefs(), look.environment);
  keys::WeatherType.write(e->prefs(), look.weather);
  if (look.season) keys::SelectedSeason.write(e->prefs(), look.season);
  // Each environment's first level (environment 1 plays environment 0's levels).
  for (const char* key : {"SelectedLevel", "SelectedLevelNew", "SelectedLevelNew2"}) e->prefs().setInt(key, look.level);
  e->scenes().startWith("Gameplay");
  e->runFrame();
  e->runFrame();
  GameController* c = GameController::Instance.get();
  if (!c) return e;
  c->SkipCameraAnimations();
  for (engine::Canvas* canvas : e->world().findObjectsOfType<engine::Canvas>()) canvas->object().setActive(false);
  if (look.lakeView) lakeView(*e, loadLevelSet(OFFROAD_SOURCE_ASSETS, 0).levels.at(static_cast<size_t>(look.level)));
  for (int i = 0; i < 120; ++i) e->runFrame();
  return e;
}

struct Shot {
  Look look;
  std::string name;
};

std::vector<Shot> shots() {
  std::vector<Shot> out;
  for (int environment = 0; environment < 3; ++environment)
    for (int weather = 0; weather < 4; ++weather)
      out.push_back({{environment, weather}, fmt::format("world_environment{}_weather{}", environment, weather)});
  out.push_back({{0, 0, 1}, "world_desert"});
  out.push_back({{0, 0, 0, 5, true}, "world_lake"});
  return out;
}

class WorldScreens : public ::testing::TestWithParam<Shot> {};

TEST_P(WorldScreens, MatchesItsGolden) {
  auto e = scene(GetParam().look);
  if (!e) GTEST_SKIP() << "no OpenGL context could be made here (EGL surfaceless)";
  testsupport::expectMatchesGolden(*e, GetParam().name);
  e.reset();
  resetGameStatics();
}

INSTANTIATE_TEST_SUITE_P(EachLook, WorldScreens, ::testing::ValuesIn(shots()),
                         [](const ::testing::TestParamInfo<Shot>& info) { return info.param.name; });

}  // namespace
}  // namespace offroad
