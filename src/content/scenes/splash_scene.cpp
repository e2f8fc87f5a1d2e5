#include "content/scenes/splash_scene.h"

#include "content/ui/loading_tips.h"
#include "content/ui/menu_look.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"

#include "ads/adcountdown.h"
#include "ads/ads_handler.h"
#include "ads/push_notification.h"
#include "ads/secondary_ads.h"
#include "cameras/frame_rate_monitor.h"
#include "content/ui/ui_builder.h"
#include "flow/key_bindings.h"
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
  auto& tip = ui::text(world, overlay, "Tip", std::string(loadingTips().front()), ui::SmallSize,
                       ui::centred({0, -220}, {1000, 30}));
  overlay.addComponent<TipRotator>().text = &tip;
  loader.loadingScreen = &overlay;
  overlay.setActive(false);
}

// The count shown before some interstitials: a small card over every screen, hidden
// until the ad policy's dialog is activated. The world behind is dimmed like behind any
// dialog, but presses still reach it: in free drive the count comes up while the player
// steers, and the pedals must not stop answering.
engine::SceneObject& buildAdCountdownDialog(engine::World& world, engine::SceneObject& root) {
  auto& dialog = ui::canvas(world, "AdCountdownDialog", 90, &root);
  auto& backdrop = ui::fullScreen(world, dialog, "Backdrop");
  ui::image(backdrop, {0, 0, 0, 0.6f}).raycastTarget = false;
  auto& card = ui::rect(world, dialog, "Card", ui::centred({0, 0}, {420, 200}));
  ui::image(card, ui::palette::Panel).cornerRadius = ui::CornerRadius;
  ui::text(world, card, "Title", "Advertisement in", ui::BodySize, ui::centred({0, 50}, {380, 40}));
  auto& count = ui::text(world, card, "Count", "2", ui::TitleSize, ui::centred({0, -20}, {200, 80}), true);
  auto& countdown = dialog.addComponent<Adcountdown>();
  countdown.Countdown_panel = &dialog;
  countdown.counting = &count;
  dialog.setActive(false);
  return dialog;
}

// The short card shown before an app-open ad.
engine::SceneObject& buildAppOpenDialog(engine::World& world, engine::SceneObject& root) {
  auto& dialog = ui::canvas(world, "AppOpenAdDialog", 95, &root);
  auto& backdrop = ui::fullScreen(world, dialog, "Backdrop");
  ui::image(backdrop, {0, 0, 0, 0.6f});
  auto& card = ui::rect(world, dialog, "Card", ui::centred({0, 0}, {420, 160}));
  ui::image(card, ui::palette::Panel).cornerRadius = ui::CornerRadius;
  ui::text(world, card, "Title", "Welcome back", ui::BodySize, ui::centred({0, 0}, {380, 40}), true);
  dialog.setActive(false);
  return dialog;
}

// The fallback network's client with this build's placements; the primary client and
// the reward payer are made on first use.
void buildSecondaryAds(engine::World& world) {
  auto& secondary = world.createObject("SecondaryAds").addComponent<SecondaryAds>();
  secondary.SecondaryAdId = secondary.androidAdUnitId;
  secondary.BannerAndroidAdUnitId = "offroad_banner";
  secondary.InterstitialAndroidAdUnitId = "offroad_interstitial";
  secondary.RewardedAndroidAdUnitId = "offroad_rewarded";
  secondary.BannerPosition = 4;  // bottom centre, until its first loads move it to the top
}

}  // namespace

loadingmanager& buildPersistentServices(engine::Engine& engine) {
  engine::World& world = engine.world();

  auto& loaderObject = world.createObject("LoadingManager");
  auto& loader = loaderObject.addComponent<loadingmanager>();
  buildLoadingOverlay(world, loaderObject, loader);

  auto& ads = world.createObject("AdsHandler").addComponent<AdsHandler>();
  ads.AdCountdownDialog = &buildAdCountdownDialog(world, ads.object());
  ads.AppopenAdDialog = &buildAppOpenDialog(world, ads.object());
  ads.sceneName = "Splash";
  buildSecondaryAds(world);

  // The click-sound object is found by type from gameplay. Its component stays switched
  // off, which leaves its own 2 s direct load of the main menu unused: the splash
  // hand-over already brings the menu in behind the loading bar.
  auto& soundObject = world.createObject("SoundManager");
  soundObject.addComponent<engine::AudioSource>().setClip(engine::loadAudioClip(engine, "button_click"));
  auto& sound = soundObject.addComponent<SoundManager>();
  sound.setEnabled(false);

  world.createObject("GameSettings").addComponent<GameSettings>();
  world.createObject("FrameRateMonitor").addComponent<FrameRateMonitor>();
  applyKeyBindings(engine);
  // Once per launch: the splash is loaded only at start.
  world.createObject("PushNotification").addComponent<PushNotification>();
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
