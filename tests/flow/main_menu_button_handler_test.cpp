/*
 * Drives the main menu's buttons and checks what each press leaves in the active screens, the
 * stored prefs, the log, the opened URLs and the scene to load. Most tests run a frame first, so
 * that the menu has set its starting state before a button is pressed. Two routes lead on to other
 * scenes: LevelBasedBtnPressed gives the scene name to the loadingmanager component, while the
 * environment and start buttons store it in the SceneToLoad pref and switch to the Loading scene.
 */
#include "flow/main_menu_button_handler.h"

#include "ads/ads_handler.h"
#include "flow/loadingmanager.h"
#include "flow/menu_test_support.h"
#include "flow/sound_and_music_controller.h"
#include "flow/store_links.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace offroad {
namespace {

// A main menu with its three screens and settings dialog, a music player, the
// persistent loading screen and the ad policy with its countdown dialog.
class MainMenuTest : public testing::MenuTest {
 protected:
  MainMenuTest() {
    auto& w = e.world();
    // The lambda copies only the pointer, which stays valid because the names are string literals.
    for (const char* name : {"Loading", "VehicleSelection"})
      e.scenes().registerScene(name, [name](engine::Engine& en) { en.world().createObject(std::string(name) + "Root"); });

    auto& playerObject = w.createObject("MusicPlayer");
    player = &playerObject.addComponent<SoundAndMusicController>();
    player->Music = &w.createObject("Music", &playerObject).addComponent<engine::AudioSource>();
    player->buttonClick = &w.createObject("Click", &playerObject).addComponent<engine::AudioSource>();
    // The clip's name is what clicks() counts by, so it must stay "click" in both places.
    player->buttonClick.get()->setClip(engine::AudioClip::silent("click", 0.1));
    player->mainMenuMusic = {engine::AudioClip::silent("menu_theme", 60)};

    auto& loaderObject = w.createObject("LoadingManager");
    loader = &loaderObject.addComponent<loadingmanager>();
    overlay = &w.createObject("LoadingScreen", &loaderObject);
    loader->loadingScreen = overlay;

    auto& ads = w.createObject("AdsHandler").addComponent<AdsHandler>();
    countdown = &w.createObject("AdCountdown", &ads.object());
    // Hidden from the start, so finding it active later proves that a button showed it.
    countdown->setActive(false);
    ads.AdCountdownDialog = countdown;

    auto& canvas = w.createObject("MainMenuCanvas");
    main = &w.createObject("MainScreen", &canvas);
    mode = &w.createObject("ModeSelectionScreen", &canvas);
    environment = &w.createObject("EnvironmentSelectionScreen", &canvas);
    settings = &w.createObject("SettingsDialog", &canvas);
    settings->setActive(false);
    // No frame is run in this constructor, so a test can still change prefs or screens before the
    // menu starts.
    menu = &canvas.addComponent<MainMenuButtonHandler>();
    menu->MainMenuScreen = main;
    menu->ModeSelectionScreen = mode;
    menu->EnvironmentSelectionScreen = environment;
    menu->SettingDialogueBox = settings;
  }
  size_t clicks() { return sounds().startCount("click"); }

  SoundAndMusicController* player = nullptr;
  loadingmanager* loader = nullptr;
  engine::SceneObject *overlay = nullptr, *countdown = nullptr;
  engine::SceneObject *main = nullptr, *mode = nullptr, *environment = nullptr, *settings = nullptr;
  MainMenuButtonHandler* menu = nullptr;
};

TEST_F(MainMenuTest, FirstRunGrantsCoinsOnceAndKeepsAnyStoredBalance) {
  struct Case {
    const char* name;
    // An empty value means that the key is absent, which is not the same as a stored 0: the absent
    // key becomes 500 coins, while 0 stays 0.
    std::optional<int32_t> stored;
    int32_t expected;
  } cases[] = {{"first run", std::nullopt, 500}, {"spent to zero", 0, 0}, {"saved coins", 1234, 1234}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own engine, or the balance left by one case would count as stored in the
    // next.
    engine::Engine fresh;
    if (c.stored) fresh.prefs().setInt("TotalCoins", *c.stored);
    fresh.world().createObject("Menu").addComponent<MainMenuButtonHandler>();
    fresh.runFrame();
    EXPECT_EQ(fresh.prefs().getInt("TotalCoins", -1), c.expected);
  }
}

TEST_F(MainMenuTest, EachVisitStartsOnTheMainScreenInLevelBasedModeWithMenuMusic) {
  // The pref, the main screen and the overlay start out opposite to what the menu must set, so the
  // checks fail if the first frame does nothing.
  e.prefs().setInt("FreeMode", 1);
  main->setActive(false);
  overlay->setActive(true);
  frames();
  EXPECT_TRUE(main->activeSelf());
  EXPECT_FALSE(mode->activeSelf());
  EXPECT_TRUE(environment->activeSelf()) << "the environment screen is left as the scene has it";
  EXPECT_EQ(e.prefs().getInt("FreeMode", -1), 0);
  EXPECT_FALSE(overlay->activeSelf()) << "the loading overlay is hidden";
  EXPECT_EQ(player->Music.get()->clip()->name(), "menu_theme");
  EXPECT_TRUE(player->Music.get()->isPlaying());
  EXPECT_TRUE(log->contains("Requesting Banner ad."));
}

TEST_F(MainMenuTest, ModeSelectionShowsTheAdCountdownThenSwitchesAfterOneAndAHalfSeconds) {
  frames();
  menu->EnableModeSelectionScreen();
  EXPECT_EQ(clicks(), 1u);
  EXPECT_TRUE(countdown->activeSelf());
  // Stops one frame short of the delay. If framesFor(1.5) gives 90, then 89 frames pass here with
  // the main screen still up, and the 90th makes the switch.
  frames(framesFor(1.5) - 1);
  EXPECT_TRUE(main->activeSelf()) << "the main screen stays under the countdown";
  EXPECT_FALSE(mode->activeSelf());
  frames();
  EXPECT_TRUE(mode->activeSelf());
  EXPECT_FALSE(main->activeSelf());
}

TEST_F(MainMenuTest, LevelBasedGoesToTheGarageThroughTheLoadingScreen) {
  e.prefs().setInt("WeatherType", 2);
  frames();
  // Sets FreeMode to 1 first, so the 0 checked below must have been written by
  // LevelBasedBtnPressed.
  menu->FreemodeBtnPressed();
  menu->LevelBasedBtnPressed(1);
  EXPECT_EQ(e.prefs().getInt("FreeMode", -1), 0);
  EXPECT_EQ(e.prefs().getInt("EnvironmentType", -1), 1);
  EXPECT_EQ(e.prefs().getInt("WeatherType", -1), 2) << "the weather is left as stored";
  EXPECT_TRUE(logged(engine::LogLevel::Info, "1"));
  // No frame has run since the press, so the loader has its target and the overlay is shown within
  // the call itself.
  EXPECT_EQ(loader->SceneToLoad, "VehicleSelection");
  EXPECT_TRUE(overlay->activeSelf());
}

TEST_F(MainMenuTest, EnvironmentChoiceGoesToTheGarageThroughTheLoadingScene) {
  frames();
  menu->EnableEnvironmentSelection();
  EXPECT_TRUE(environment->activeSelf());
  EXPECT_FALSE(mode->activeSelf());
  menu->ChooseWeatherType(1);
  EXPECT_EQ(e.prefs().getInt("WeatherType", -1), 1);
  // The baseline is taken after the earlier calls, so only the click sounds started by
  // ChooseEnvironmentType are counted, two for the one call.
  const size_t before = clicks();
  menu->ChooseEnvironmentType(2);
  EXPECT_EQ(clicks() - before, 2u);
  EXPECT_EQ(e.prefs().getInt("EnvironmentType", -1), 2);
  EXPECT_EQ(e.prefs().getString("SceneToLoad"), "VehicleSelection");
  EXPECT_TRUE(logged(engine::LogLevel::Info, "2"));
  EXPECT_TRUE(logged(engine::LogLevel::Info, "vehicle selection scene is loading"));
  EXPECT_EQ(e.prefs().getInt("FreeMode", -1), 0);
  // The active scene is checked after one more frame, which gives the scene request time to take
  // effect.
  frames();
  EXPECT_TRUE(e.scenes().isActive("Loading"));
}

TEST_F(MainMenuTest, FreeDriveChoiceSurvivesTheEnvironmentRoute) {
  frames();
  menu->FreemodeBtnPressed();
  menu->EnableEnvironmentSelection();
  menu->ChooseEnvironmentType(1);
  // The environment route leaves FreeMode as it finds it: 1 here after the free drive button, 0 in
  // the previous test from the menu's start.
  EXPECT_EQ(e.prefs().getInt("FreeMode", -1), 1);
  frames();
  EXPECT_TRUE(e.scenes().isActive("Loading"));
}

TEST_F(MainMenuTest, StartButtonGoesThroughTheLoadingSceneInLevelBasedMode) {
  frames();
  menu->FreemodeBtnPressed();
  menu->startButtonPressed("LevelSelection");
  // Unlike the environment route, the start button puts FreeMode back to 0 even after free drive
  // was chosen.
  EXPECT_EQ(e.prefs().getInt("FreeMode", -1), 0);
  EXPECT_EQ(e.prefs().getString("SceneToLoad"), "LevelSelection");
  EXPECT_EQ(clicks(), 1u);
  frames();
  EXPECT_TRUE(e.scenes().isActive("Loading"));
}

TEST_F(MainMenuTest, BackToTheMainScreenHidesBothOtherScreens) {
  frames();
  // Sets up the mode selection state by hand, which avoids waiting out the ad countdown. The
  // environment screen is still active from the scene, so its check below also proves a change.
  mode->setActive(true);
  main->setActive(false);
  menu->EnableMainMenuScreen();
  EXPECT_TRUE(main->activeSelf());
  EXPECT_FALSE(mode->activeSelf());
  EXPECT_FALSE(environment->activeSelf());
  menu->SettingsBtnPressed();
  EXPECT_TRUE(settings->activeSelf());
}

TEST_F(MainMenuTest, StoreLinksOpenTheirConfiguredAddresses) {
  frames();
  struct Case {
    // Since C++17 noexcept is part of the function type, so a handler that loses it no longer fits
    // this table and the test stops compiling.
    void (MainMenuButtonHandler::*press)() noexcept;
    std::string url;
  } cases[] = {
      {&MainMenuButtonHandler::moreAppsButtonPressed, std::string(store_links::MoreGamesUrl)},
      {&MainMenuButtonHandler::rateUsButtonPressed, std::string(store_links::DetailsPageUrl) + e.app().packageIdentifier},
      {&MainMenuButtonHandler::PrivacyPolicy, std::string(store_links::PrivacyPolicyUrl)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    (menu->*c.press)();
    // Opened URLs pile up over the cases, so only the newest one belongs to this press.
    EXPECT_EQ(e.app().openedUrls().back(), c.url);
  }
}

TEST_F(MainMenuTest, RemoveAdsOnlyStoresTheMarker) {
  frames();
  // Read after the first frame, when the starting coins have already been granted, so a later
  // difference could only come from RemoveAds.
  const auto coins = e.prefs().getInt("TotalCoins");
  menu->RemoveAds();
  EXPECT_EQ(e.prefs().getInt("RemovedAds"), 1);
  EXPECT_TRUE(logged(engine::LogLevel::Info, "Ads have been removed"));
  EXPECT_EQ(e.prefs().getInt("TotalCoins"), coins);
  EXPECT_TRUE(e.app().openedUrls().empty());
  EXPECT_EQ(clicks(), 0u);
}

}  // namespace
}  // namespace offroad
