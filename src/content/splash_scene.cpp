#include "content/scene_builders.h"

#include "content/menu_look.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"

#include "ads/ads_handler.h"
#include "content/ui_builder.h"
#include "flow/loadingmanager.h"
#include "flow/sound_manager.h"
#include "flow/splash_handler.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "state/game_settings.h"

namespace offroad {

namespace {

// The overlay of the persistent loading screen: hidden until a load asks for it, drawn
// over every screen.
void buildLoadingOverlay(engine::World& world, engine::SceneObject& root, loadingmanager& loader) {
  auto& overlay = ui::canvas(world, "LoadingScreen", 100, &root);
  auto& backdrop = ui::fullScreen(world, overlay, "Backdrop");
  ui::image(backdrop, {0.08f, 0.11f, 0.14f, 1});
  ui::text(world, overlay, "Title", "Loading", ui::TitleSize, ui::topCentre(160, {800, 80}), true);
  loader.progressBar = &ui::progressBar(world, overlay, "ProgressBar", ui::centred({0, -40}, {900, 32}));
  loader.progressText =
      &ui::text(world, overlay, "ProgressText", "", ui::BodySize, ui::centred({0, -100}, {600, 40}));
  ui::text(world, overlay, "Tip", "Tip: ease off the throttle before a steep drop.", ui::SmallSize,
           ui::centred({0, -220}, {1000, 30}));
  loader.loadingScreen = &overlay;
  overlay.setActive(false);
}

}  // namespace

loadingmanager& buildPersistentServices(engine::Engine& engine) {
  engine::World& world = engine.world();

  auto& loaderObject = world.createObject("LoadingManager");
  auto& loader = loaderObject.addComponent<loadingmanager>();
  buildLoadingOverlay(world, loaderObject, loader);

  world.createObject("AdsHandler").addComponent<AdsHandler>();

  // The click-sound object is found by type from gameplay. Its component stays switched
  // off, which leaves its own 2 s direct load of the main menu unused: the splash
  // hand-over already brings the menu in behind the loading bar.
  auto& soundObject = world.createObject("SoundManager");
  soundObject.addComponent<engine::AudioSource>().setClip(engine::loadAudioClip(engine, "button_click"));
  auto& sound = soundObject.addComponent<SoundManager>();
  sound.setEnabled(false);

  world.createObject("GameSettings").addComponent<GameSettings>();
  return loader;
}

void buildSplashScene(engine::Engine& engine) {
  engine::World& world = engine.world();
  auto& screen = ui::canvas(world, "SplashCanvas", 0);
  // Dusty sunset: the menus' dusk sky and hills, so the hand-over to the menu is seamless.
  menuBackdrop(screen);
  ui::text(world, screen, "Title", "OFFROAD", ui::TitleSize * 1.5f, ui::centred({0, 60}, {1000, 120}), true);

  world.createObject("SplashHandler").addComponent<SplashHandler>();
  buildPersistentServices(engine);
}

}  // namespace offroad
