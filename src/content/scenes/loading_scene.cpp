#include "content/scenes/loading_scene.h"

#include <string>

#include "content/scenes/splash_scene.h"
#include "content/ui/loading_tips.h"
#include "content/ui/ui_builder.h"
#include "flow/loading_manager.h"
#include "flow/loadingmanager.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace offroad {

void buildLoadingScene(engine::Engine& engine) {
  // Started directly (tests, development) there are no services from the splash yet:
  // the scene it goes on to would find no loading screen, sound or frame-rate monitor.
  if (!loadingmanager::Instance) buildPersistentServices(engine);
  engine::World& world = engine.world();
  auto& screen = ui::canvas(world, "LoadingCanvas", 0);
  ui::image(ui::fullScreen(world, screen, "Backdrop"), {0.08f, 0.11f, 0.14f, 1});
  ui::text(world, screen, "Title", "Loading", ui::TitleSize, ui::topCentre(160, {800, 80}), true);
  auto& line = ui::progressBar(world, screen, "LoadingLine", ui::centred({0, -40}, {900, 32}));
  auto& tip = ui::text(world, screen, "Tip", std::string(loadingTips().front()), ui::SmallSize,
                       ui::centred({0, -220}, {1000, 30}));
  screen.addComponent<TipRotator>().text = &tip;

  auto& loader = world.createObject("LoadingManager").addComponent<LoadingManager>();
  loader.loadingScreen = &screen;
  loader.LoadingLine = &line;
  loader.loadingText = &tip;
}

}  // namespace offroad
