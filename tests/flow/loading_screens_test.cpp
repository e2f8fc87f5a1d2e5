// The persistent loading screen, the loading scene, the splash hand-over and the
// click-sound object, on small scenes built for each test.
#include <gtest/gtest.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"

#include <memory>
#include <string>

#include "ads/ads_handler.h"
#include "flow/loading_manager.h"
#include "flow/loadingmanager.h"
#include "flow/sound_manager.h"
#include "flow/splash_handler.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tweens.h"
#include "platform/ui/widgets.h"
#include "state/game_context.h"
#include "support/fake_ad_networks.h"
#include "support/game_fixture.h"

namespace offroad {
namespace {

// A persistent loading screen with an overlay and a bar, as the first scene holds it.
loadingmanager& makeLoadingScreen(engine::World& world, const std::string& name = "Loader") {
  // The fill of 0.4 is a marker: a test that later reads 0 knows the component emptied the bar
  // itself. progressBar refers to the bar's rectangle, while the fill belongs to the Image on the
  // same object, so both components are needed.
  auto& root = world.createObject(name);
  auto& lm = root.addComponent<loadingmanager>();
  auto& overlay = world.createObject("Overlay", &root);
  auto& bar = world.createObject("Bar", &overlay);
  lm.progressBar = &bar.addComponent<engine::UiRect>();
  bar.addComponent<engine::Image>().setFillAmount(0.4f);
  lm.loadingScreen = &overlay;
  // Hidden from the outset, so a visible overlay later on means that a request showed it.
  overlay.setActive(false);
  return lm;
}

// Registers the target scenes on the fixture's engine and records ad calls in a fake network. It
// starts no scene itself, so tests built directly on it run without a loading screen.
class FlowTest : public testing::GameTest {
 protected:
  FlowTest() {
    // Target scenes: each leaves a marker object behind.
    for (const char* name : {"MainMenu", "VehicleSelection", "LevelSelection"})
      engine().scenes().registerScene(name, [name](engine::Engine& e) { e.world().createObject(std::string(name) + "Marker"); });
    // "GamePlay" is an alias for the same scene. The two spellings reach one place but are told
    // apart by the code that picks the waiting time.
    engine().scenes().registerScene(
        "Gameplay", [](engine::Engine& e) { e.world().createObject("GameplayMarker"); }, {"GamePlay"});
  }
  // Frames until `scene` is active; -1 when `limit` frames pass first.
  int framesUntilActive(const std::string& scene, int limit) {
    // Counts from 1, so the result is the number of frames run, including the one in which the
    // scene became active.
    for (int i = 1; i <= limit; ++i) {
      engine().runFrame();
      if (engine().scenes().isActive(scene)) return i;
    }
    return -1;
  }
  // Goes from the stored rectangle to the Image beside it; the bar object must still exist, so
  // this cannot be used after a test destroys it.
  engine::Image& bar(loadingmanager& lm) { return *lm.progressBar.get()->object().getComponent<engine::Image>(); }
  const testing::Journal& adCalls() const { return ads.primary->journal; }

  // As a member initializer this runs before the constructor body, so the fakes are in place
  // before a scene or an AdsHandler is created.
  testing::FakeAdNetworks ads = testing::FakeAdNetworks::install(engine());
};

// Begins in a scene that holds the loading screen. The pointer to it stays usable after later
// scene changes because the object is persistent.
class PersistentLoadingScreenTest : public FlowTest {
 protected:
  PersistentLoadingScreenTest() {
    engine().scenes().registerScene("Start", [this](engine::Engine& e) { loader = &makeLoadingScreen(e.world()); });
    engine().scenes().startWith("Start");
    // Lets the start scene come up, so loader is set and the component is enabled before the test
    // body runs.
    runFrames(1);
  }
  loadingmanager* loader = nullptr;
};

TEST_F(PersistentLoadingScreenTest, RegistersKeepsAndResetsItsBar) {
  EXPECT_EQ(loadingmanager::Instance.get(), loader);
  EXPECT_TRUE(loader->object().isPersistent());
  EXPECT_EQ(bar(*loader).fillAmount(), 0.0f) << "enabling empties the bar";
}

// The long bar takes 12 s, 720 frames at 1/60 s, and the short one 5 s, 300 frames. Only the exact
// names "VehicleSelection" and "Gameplay" get the long one. The cases share one loading screen,
// which also shows that it can be used again after each load.
TEST_F(PersistentLoadingScreenTest, BarTimeDependsOnTheExactName) {
  struct Case {
    const char* request;
    const char* scene;
    int frames;  // from the request to the new scene, 1/60 s each
  };
  const Case cases[] = {
      {"VehicleSelection", "VehicleSelection", 720},
      {"Gameplay", "Gameplay", 720},
      {"LevelSelection", "LevelSelection", 300},
      {"GamePlay", "Gameplay", 300},  // the other letter case reaches the same scene, on the short bar
      {"MainMenu", "MainMenu", 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    loader->LoadScene(c.request);
    EXPECT_EQ(loader->SceneToLoad, c.request);
    EXPECT_TRUE(loader->loadingScreen.get()->activeSelf());
    EXPECT_EQ(bar(*loader).fillAmount(), 0.0f);
    // Stops one frame short: the fill is then about 719/720 or 299/300, which lies between the
    // 0.99 and 1.0 checked below.
    runFrames(c.frames - 1);
    EXPECT_FALSE(engine().scenes().isActive(c.scene)) << "held until the bar is full, though loaded long ago";
    EXPECT_LT(bar(*loader).fillAmount(), 1.0f);
    EXPECT_GT(bar(*loader).fillAmount(), 0.99f);
    runFrames(1);
    EXPECT_TRUE(engine().scenes().isActive(c.scene));
    EXPECT_EQ(bar(*loader).fillAmount(), 1.0f);
    EXPECT_NE(world().find(std::string(c.scene) + "Marker"), nullptr);
    // The overlay goes 0.2 s later.
    runFrames(11);
    EXPECT_TRUE(loader->loadingScreen.get()->activeSelf());
    // The twelfth frame after the scene change completes the 0.2 s, as 12/60 = 0.2.
    runFrames(1);
    EXPECT_FALSE(loader->loadingScreen.get()->activeSelf());
  }
}

// The bar fills at one pace over its fixed time: its last fifth takes a fifth of it.
TEST_F(PersistentLoadingScreenTest, BarFillsLinearlyAndOnlyRises) {
  loader->LoadScene("LevelSelection");
  float last = 0;
  for (int i = 0; i < 299; ++i) {
    runFrames(1);
    const float now = bar(*loader).fillAmount();
    EXPECT_GE(now, last);
    last = now;
    // Samples the bar after 150 and 240 of its 300 frames, where a steady pace gives 0.5 and 0.8,
    // with one frame's share as tolerance.
    if (i == 149 || i == 239) {
      EXPECT_NEAR(now, (i + 1) / 300.0f, 1.0f / 300) << "frame " << i;
    }
  }
}

TEST_F(PersistentLoadingScreenTest, CopyInALaterSceneIsRemovedInTheFrameItIsCreated) {
  // The reference turns empty once its component is destroyed, which is how the test sees the
  // removal; a plain pointer would be left dangling.
  engine::Ref<loadingmanager> copy;
  engine().scenes().registerScene("Later", [&copy](engine::Engine& e) { copy = &makeLoadingScreen(e.world(), "Copy"); });
  engine().scenes().loadScene("Later");
  runFrames(1);
  ASSERT_TRUE(engine().scenes().isActive("Later"));
  EXPECT_FALSE(copy) << "removed at once, not at the end of a frame";
  EXPECT_EQ(world().find("Copy"), nullptr);
  // The first screen must remain the registered one: a copy that took over Instance before being
  // removed would leave it empty.
  EXPECT_EQ(loadingmanager::Instance.get(), loader);
  EXPECT_EQ(world().findObjectsOfType<loadingmanager>().size(), 1u);
}

TEST_F(PersistentLoadingScreenTest, ALaterRequestReplacesOneInProgress) {
  loader->LoadScene("VehicleSelection");
  runFrames(60);
  loader->LoadScene("LevelSelection");
  EXPECT_EQ(bar(*loader).fillAmount(), 0.0f);
  // The full 300 frames count from the second request, so the 60 frames already spent on the first
  // one are not credited.
  EXPECT_EQ(framesUntilActive("LevelSelection", 400), 300);
  // The dropped request had 660 of its 720 frames left, so 900 more frames run well past the
  // moment it would have shown its scene.
  runFrames(900);
  EXPECT_TRUE(engine().scenes().isActive("LevelSelection")) << "the dropped request never shows";
}

TEST_F(PersistentLoadingScreenTest, UnknownNameKeepsTheOverlayUntilHidden) {
  loader->LoadScene("Nowhere");
  // Longer than the 300 frames of the short bar, so the overlay is not merely still waiting for
  // the bar to fill.
  runFrames(400);
  EXPECT_TRUE(engine().scenes().isActive("Start"));
  EXPECT_TRUE(logs().contains("Nowhere"));
  loader->HideLoading();
  EXPECT_FALSE(loader->loadingScreen.get()->activeSelf());
}

TEST_F(PersistentLoadingScreenTest, HideLoadingAsksTheAdPolicyForTheTopBanner) {
  // HideLoading goes through AdsHandler, so one has to exist for the banner calls to reach the
  // journal.
  world().createObject("Ads").addComponent<AdsHandler>();
  loader->LoadScene("MainMenu");
  EXPECT_EQ(testing::countIn(adCalls(), "create large banner"), 1u);
  EXPECT_EQ(testing::countIn(adCalls(), "create banner"), 0u);
  loader->HideLoading();
  EXPECT_EQ(testing::countIn(adCalls(), "create banner"), 1u);
  EXPECT_EQ(testing::countIn(adCalls(), "hide large banner"), 1u) << "the large banner goes after the top one comes";
  EXPECT_FALSE(loader->loadingScreen.get()->activeSelf());
}

TEST_F(PersistentLoadingScreenTest, WorksWithoutAdPolicy) {
  // Guards the premise: an instance left over from elsewhere would make the empty journal below
  // meaningless.
  ASSERT_FALSE(AdsHandler::Instance);
  loader->LoadScene("MainMenu");
  EXPECT_EQ(framesUntilActive("MainMenu", 400), 300);
  EXPECT_TRUE(adCalls().empty()) << "no policy, no ad requests";
}

TEST_F(PersistentLoadingScreenTest, MissingBarStillWaitsTheBarTime) {
  // Destroys the bar object at once, so the reference is already empty when the request is made.
  // The wait must come from a clock and not from the bar's fill, or the scene would never change.
  world().destroyImmediate(loader->progressBar.get()->object());
  loader->LoadScene("MainMenu");
  EXPECT_TRUE(logs().contains("loadingmanager: progressBar image missing"));
  EXPECT_EQ(framesUntilActive("MainMenu", 400), 300);
}

TEST_F(PersistentLoadingScreenTest, SplashHandOverOneSecondAfterItsFirstFrame) {
  world().createObject("Splash").addComponent<SplashHandler>();
  // The first frame starts the one-second timer and 60 more complete it, so after 60 frames
  // nothing has happened yet and the next frame, the 61st, does the hand-over.
  runFrames(60);
  EXPECT_FALSE(prefs().hasKey("AppOpen"));
  EXPECT_FALSE(loader->loadingScreen.get()->activeSelf());
  runFrames(1);
  EXPECT_EQ(prefs().getInt("AppOpen"), 1);
  EXPECT_EQ(prefs().getInt("Splash"), 1);
  EXPECT_EQ(loader->SceneToLoad, "MainMenu");
  EXPECT_TRUE(loader->loadingScreen.get()->activeSelf());
  // The short bar then runs in full: 300 frames counted from the hand-over.
  EXPECT_EQ(framesUntilActive("MainMenu", 400), 300);
}

// The markers must not depend on the loading screen, so a missing one is logged and both are still
// written.
TEST_F(FlowTest, SplashWithoutLoadingScreenStillSetsTheMarkers) {
  world().createObject("Splash").addComponent<SplashHandler>();
  runFrames(61);
  EXPECT_TRUE(logs().contains("SplashHandler: loadingmanager missing"));
  EXPECT_EQ(prefs().getInt("AppOpen"), 1);
  EXPECT_EQ(prefs().getInt("Splash"), 1);
}

TEST_F(FlowTest, SoundManagerIsKeptAndLoadsTheMainMenuTwoSecondsLater) {
  engine().scenes().registerScene("Intro", [](engine::Engine& e) {
    e.world().createObject("Clicks").addComponent<SoundManager>();
  });
  engine().scenes().startWith("Intro");
  // 1 + 2 × 60 = 121 frames.
  EXPECT_EQ(framesUntilActive("MainMenu", 300), 121) << "first frame, then 2 s, then the end-of-frame load";
  ASSERT_NE(world().findObjectOfType<SoundManager>(), nullptr);
  EXPECT_TRUE(world().findObjectOfType<SoundManager>()->object().isPersistent());
}

TEST_F(FlowTest, SoundManagerClickRestartsItsSourceAndReportsAMissingOne) {
  auto& withSource = world().createObject("Clicks");
  auto& source = withSource.addComponent<engine::AudioSource>();
  // The clip lasts half a second and no frame runs between the two clicks, so the second one
  // arrives while the first would still be playing and must start it again.
  source.setClip(engine::AudioClip::silent("click", 0.5));
  auto& player = withSource.addComponent<SoundManager>();
  player.PlayButtonClickedSound();
  player.PlayButtonClickedSound();
  EXPECT_EQ(sounds().startCount("click"), 2u);
  auto& bare = world().createObject("NoSource").addComponent<SoundManager>();
  bare.PlayButtonClickedSound();
  // The request is counted even though there is no source to play it.
  EXPECT_EQ(bare.clickRequests(), 1);
  EXPECT_TRUE(logs().contains("SoundManager: no sound source on NoSource"));
}

// One start of the loading scene on a fresh engine, with "SceneToLoad" as given.
struct LoadingSceneRun {
  // The order matters: statics are cleared before this engine is bound, and the sink, the fake
  // ads, the scenes and the preference are in place before the loading scene starts. A null
  // argument leaves "SceneToLoad" absent.
  explicit LoadingSceneRun(const char* stored) {
    resetGameStatics();
    bindGameEngine(e);
    e.log().addSink(logs);
    ads = testing::FakeAdNetworks::install(e);
    for (const char* name : {"MainMenu", "VehicleSelection", "LevelSelection"})
      e.scenes().registerScene(name, [](engine::Engine&) {});
    e.scenes().registerScene("Gameplay", [](engine::Engine&) {}, {"GamePlay"});
    e.scenes().registerScene("Loading", [this](engine::Engine& en) {
      auto& root = en.world().createObject("LoadingManager");
      // LoadingManager, the component of the loading scene, is a different class from the
      // persistent loadingmanager used above; only the letter case separates them.
      auto& lm = root.addComponent<LoadingManager>();
      auto& l = en.world().createObject("Line", &root);
      lm.LoadingLine = &l.addComponent<engine::UiRect>();
      line = &l.addComponent<engine::Image>();
      // A marker like the 0.4 above: a low fill after the first frame proves that the component
      // emptied the bar.
      line.get()->setFillAmount(0.7f);
    });
    if (stored) e.prefs().setString("SceneToLoad", stored);
    e.scenes().startWith("Loading");
  }
  // Runs before the members are destroyed, so the game's statics are cleared while the engine they
  // were bound to still exists.
  ~LoadingSceneRun() { resetGameStatics(); }
  // Frames until `scene` is active; -1 when `limit` frames pass first.
  int framesUntilActive(const char* scene, int limit) {
    for (int i = 1; i <= limit; ++i) {
      e.runFrame();
      if (e.scenes().isActive(scene)) return i;
    }
    return -1;
  }
  engine::Engine e;
  std::shared_ptr<engine::MemorySink> logs = std::make_shared<engine::MemorySink>();
  engine::Ref<engine::Image> line;
  testing::FakeAdNetworks ads;
};

// One starting frame plus the wait: 12 s give 1 + 720 = 721 frames and 8 s give 1 + 480 = 481. An
// absent key is treated as "GamePlay", and only "VehicleSelection" is followed by the top banner.
TEST(LoadingScene, GoesOnToTheStoredSceneAfterItsRealTimeWait) {
  struct Case {
    const char* stored;  // null: absent
    const char* scene;
    int frames;  // first frame, then 12 s or 8 s of real time
    bool topBanner;
  };
  const Case cases[] = {
      {nullptr, "GamePlay", 721, false},
      {"GamePlay", "Gameplay", 721, false},
      {"MainMenu", "MainMenu", 481, false},
      {"LevelSelection", "LevelSelection", 481, false},
      {"VehicleSelection", "VehicleSelection", 481, true},
  };
  for (const auto& c : cases) {
    const std::string name = c.stored ? c.stored : "GamePlay";
    SCOPED_TRACE(c.stored ? c.stored : "(absent)");
    LoadingSceneRun run(c.stored);
    run.e.runFrame();
    EXPECT_TRUE(run.logs->contains("wHAT IS scene name " + name));
    EXPECT_LT(run.line.get()->fillAmount(), 0.1f) << "the bar starts empty";
    // One frame has already been run above to read the log and the bar, so it is taken off the
    // total.
    EXPECT_EQ(run.framesUntilActive(c.scene, 1000), c.frames - 1);
    EXPECT_FALSE(run.line) << "the loading scene is gone";
    const testing::Journal& calls = run.ads.primary->journal;
    EXPECT_EQ(testing::countIn(calls, "create banner"), c.topBanner ? 1u : 0u);
    EXPECT_EQ(testing::countIn(calls, "create large banner"), 1u);
    EXPECT_EQ(testing::countIn(calls, "hide large banner"), 1u) << "hidden at the end";
  }
}

TEST(LoadingScene, BarFillsOverTheWait) {
  LoadingSceneRun run("MainMenu");
  // Linear over the 8 s wait: half after half the time, all but a frame's share full in
  // the frame before the scene changes.
  constexpr float Frame = 1.0f / 480;
  // The first frame only starts the wait, so 240 frames fill about 239/480 and 480 frames about
  // 479/480. The two-frame tolerance covers that offset, and the bar is still short of 1 because
  // the scene changes in frame 481.
  for (int i = 0; i < 240; ++i) run.e.runFrame();
  EXPECT_NEAR(run.line.get()->fillAmount(), 0.5f, 2 * Frame);
  for (int i = 0; i < 240; ++i) run.e.runFrame();
  EXPECT_NEAR(run.line.get()->fillAmount(), 1.0f, 2 * Frame);
  EXPECT_LT(run.line.get()->fillAmount(), 1.0f);
}

// Names are matched exactly. "Gameplay" fails here although a scene is registered under it,
// because this component expects "GamePlay", and "mainmenu" fails on its letter case.
TEST(LoadingScene, UnknownNameStaysAndLoadsNothing) {
  for (const char* stored : {"Gameplay", "Loading", "mainmenu", ""}) {
    SCOPED_TRACE(stored);
    LoadingSceneRun run(stored);
    const auto loadsBefore = run.e.scenes().loadCount();
    // 1200 frames exceed the longest wait of 721, so a late load would have shown up.
    EXPECT_EQ(run.framesUntilActive("MainMenu", 1200), -1);
    EXPECT_TRUE(run.e.scenes().isActive("Loading"));
    EXPECT_EQ(run.e.scenes().loadCount(), loadsBefore);
    EXPECT_TRUE(run.logs->contains(std::string("wHAT IS scene name ") + stored));
    EXPECT_TRUE(run.ads.primary->journal.empty());
  }
}

TEST(LoadingScene, WaitsRealTimeWhateverTheTimeScale) {
  LoadingSceneRun run("MainMenu");
  // At a quarter of the speed a scaled clock would need 4 × 480 = 1920 frames and run into the
  // limit of 1000; the unchanged 481 shows that the wait ignores the scale.
  run.e.time().setTimeScale(0.25f);
  EXPECT_EQ(run.framesUntilActive("MainMenu", 1000), 481);
}

}  // namespace
}  // namespace offroad
