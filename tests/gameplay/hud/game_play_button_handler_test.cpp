// The pause menu and end-screen buttons: click sound, time scales, ad calls, the
// next-level step and the reload through the persistent loading screen.
#include "gameplay/hud/game_play_button_handler.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>

#include "ads/primary_ads.h"
#include "content/scenes/splash_scene.h"
#include "flow/loadingmanager.h"
#include "flow/sound_manager.h"
#include "gameplay/controller/game_controller.h"
#include "platform/tween/tweens.h"
#include "state/game_settings.h"
#include "support/fake_ad_networks.h"
#include "support/game_fixture.h"

namespace offroad {
namespace {

constexpr int32_t IntMax = std::numeric_limits<int32_t>::max();

// Tests call build() first and then press buttons on the handler it returns. Without services,
// loader and sound stay null.
class GamePlayButtonHandlerTest : public testing::GameTest {
 protected:
  // The fake ad networks are a member with an initializer, so they are installed before this body
  // runs. Both scenes have empty builders: a reload clears the old objects and adds none. The
  // gameplay scene is also registered as "GamePlay", the spelling the tests expect in the
  // preference, while the loader is expected to hold "Gameplay".
  GamePlayButtonHandlerTest() {
    engine::Tweens::of(engine());
    engine().scenes().registerScene("Gameplay", [](engine::Engine&) {}, {"GamePlay"});
    engine().scenes().registerScene("MainMenu", [](engine::Engine&) {});
    engine().scenes().startWith("Gameplay");
  }
  // The services the splash keeps for the whole run, a level controller and the
  // handler with its pause menu, as the gameplay scene holds them.
  GamePlayButtonHandler& build(bool withServices = true) {
    // The services have to exist before the handler, which looks up its sound manager when it is
    // created.
    if (withServices) {
      loader = &buildPersistentServices(engine());
      sound = world().findObjectOfType<SoundManager>();
    }
    controller = &world().createObject("GameController").addComponent<GameController>();
    pauseMenu = &world().createObject("PauseMenu");
    // Hidden at the start, so that a pause has something to change.
    pauseMenu->setActive(false);
    auto& handler = world().createObject("GamePlayButtonHandler").addComponent<GamePlayButtonHandler>();
    handler.pauseScreen = pauseMenu;
    runFrames(1);
    return handler;
  }
  // Advances the game by one frame before reading, so a scale set by a button press is seen as the
  // following frame uses it.
  float timeScaleNextFrame() {
    runFrames(1);
    return engine().time().timeScale();
  }
  // Gives 0 when the scene was built without services, where there is no sound manager to ask.
  int clicks() const { return sound ? sound->clickRequests() : 0; }

  // Networks with nothing ready: each interstitial decision ends in the secondary
  // client's readiness line.
  testing::FakeAdNetworks ads = testing::FakeAdNetworks::install(engine());

  loadingmanager* loader = nullptr;
  SoundManager* sound = nullptr;
  // The controller and the pause menu belong to the scene. After a reload has removed the scene's
  // objects, these two pointers must not be used.
  GameController* controller = nullptr;
  engine::SceneObject* pauseMenu = nullptr;
};

TEST_F(GamePlayButtonHandlerTest, PauseSlowsTheGameShowsTheMenuAndRestartsTheAdSpacing) {
  GamePlayButtonHandler& handler = build();
  EXPECT_EQ(handler.Soundmanager.get(), sound) << "found when created";
  runFrames(30);
  const double pausedAt = engine().time().realTime();
  // Makes sure the ad timer started clearly earlier than the pause. Otherwise its start time could
  // match pausedAt without having been restarted.
  ASSERT_LT(controller->advirtismentTimer.startTime, pausedAt - 0.4);

  handler.PauseBtnClicked();
  EXPECT_EQ(clicks(), 1);
  EXPECT_TRUE(pauseMenu->activeSelf());
  EXPECT_FLOAT_EQ(timeScaleNextFrame(), 0.001f);
  EXPECT_FLOAT_EQ(controller->advirtismentTimer.startTime, static_cast<float>(pausedAt));
  EXPECT_TRUE(controller->advirtismentTimer.IsRunning());
  EXPECT_EQ(testing::countIn(ads.primary->journal, "create large banner"), 1u);
  EXPECT_TRUE(logs().contains("IsAd Loaded False")) << "the interstitial falls back to the secondary network";

  testing::FakeBanner* banner = ads.primary->lastBanner("large banner");
  // Resume is judged by what it does to this same banner, so the pointer is taken and checked
  // before the button is pressed.
  ASSERT_NE(banner, nullptr);
  handler.ResumeBtnClicked();
  EXPECT_EQ(clicks(), 2);
  EXPECT_FALSE(pauseMenu->activeSelf());
  EXPECT_FALSE(banner->visible) << "resume hides the large banner";
  EXPECT_FLOAT_EQ(timeScaleNextFrame(), 1.0f);
}

TEST_F(GamePlayButtonHandlerTest, PauseTakesItsTimeScalesFromTheSettingsHolder) {
  GamePlayButtonHandler& handler = build();
  // The settings holder comes with the persistent services, so build() has to run first. 0.25 and
  // 0.75 differ from the 0.001 and 1 used elsewhere, which shows that the values are read at the
  // press and not fixed in the handler.
  GameSettings::Instance.get()->pausedTimeScale = 0.25f;
  GameSettings::Instance.get()->resumedTimeScale = 0.75f;
  handler.PauseBtnClicked();
  EXPECT_FLOAT_EQ(timeScaleNextFrame(), 0.25f);
  handler.ResumeBtnClicked();
  EXPECT_FLOAT_EQ(timeScaleNextFrame(), 0.75f);
}

TEST_F(GamePlayButtonHandlerTest, MissingPieceIsReportedAndTheRestOfTheHandlerRuns) {
  // Without the services there is no settings holder and no loading screen. Pause menu and
  // controller are taken away as well, so one press meets several gaps and has to get past each of
  // them.
  GamePlayButtonHandler& handler = build(/*withServices=*/false);
  handler.pauseScreen.reset();
  world().destroyImmediate(controller->object());
  handler.PauseBtnClicked();
  EXPECT_TRUE(logs().contains("Pause Screen Missing!!!"));
  EXPECT_TRUE(logs().contains("GamePlayButtonHandler: GameController is missing"));
  EXPECT_TRUE(logs().contains("GamePlayButtonHandler: GameSettings is missing"));
  EXPECT_FLOAT_EQ(timeScaleNextFrame(), 0.001f) << "the pause still pauses";
  handler.ResumeBtnClicked();
  // One line from the pause and one from the resume. With no settings to read, the scales fall
  // back to 0.001 and 1.
  EXPECT_EQ(logs().count("Pause Screen Missing!!!"), 2u);
  EXPECT_FLOAT_EQ(timeScaleNextFrame(), 1.0f);
  handler.RestartBtnClicked();
  EXPECT_TRUE(logs().contains("GamePlayButtonHandler: loadingmanager is missing"));
  // The scene choice is stored even though there is no loading screen to act on it.
  EXPECT_EQ(prefs().getString("SceneToLoad"), "GamePlay");
}

TEST_F(GamePlayButtonHandlerTest, RestartAndHomeReloadThroughTheLoadingScreenAtFullSpeed) {
  GamePlayButtonHandler& handler = build();
  // Starting from a slowed game gives the later check for 1 a meaning, since an untouched scale
  // would already be 1.
  engine().time().setTimeScale(0.01f);  // the level has ended
  runFrames(1);
  handler.RestartBtnClicked();
  EXPECT_EQ(prefs().getString("SceneToLoad"), "GamePlay");
  EXPECT_EQ(loader->SceneToLoad, "Gameplay");
  EXPECT_FLOAT_EQ(timeScaleNextFrame(), 1.0f);
  // Has to be checked before the home button is pressed, because that press writes the very line
  // looked for here.
  EXPECT_FALSE(logs().contains("IsAd Loaded")) << "a restart asks for no interstitial";
  EXPECT_EQ(controller->outcome(), GameController::Outcome::Left) << "nothing may end the level behind the bar";

  handler.BackToHomeBtnClicked();
  EXPECT_EQ(clicks(), 2);
  EXPECT_EQ(prefs().getString("SceneToLoad"), "MainMenu");
  EXPECT_EQ(loader->SceneToLoad, "MainMenu");
  EXPECT_TRUE(logs().contains("IsAd Loaded False")) << "home asks for an interstitial from either network";
  // Six seconds leave one second of slack over the bar.
  ASSERT_TRUE(runUntil([&] { return engine().scenes().isActive("MainMenu"); }, framesFor(6)))
      << "home goes to the main menu behind the 5 s bar";
}

TEST_F(GamePlayButtonHandlerTest, NextLevelReloadsTheGameplaySceneBehindTheLongBar) {
  prefs().setInt("SelectedLevel", 2);
  prefs().setInt("TotalLevels", 10);
  // A Ref turns false when its object is removed, so it can be polled across the reload. A plain
  // reference to the handler would dangle there.
  engine::Ref<GamePlayButtonHandler> handler = &build();
  const uint64_t framesBefore = engine().time().frameCount();
  handler.get()->NextLevelBtnClicked();
  EXPECT_EQ(prefs().getInt("SelectedLevel"), 3);
  EXPECT_EQ(prefs().getString("SceneToLoad"), "GamePlay");
  EXPECT_EQ(loader->SceneToLoad, "Gameplay");
  // The reload removes the old scene's objects, this handler among them.
  ASSERT_FALSE(runUntil([&] { return !handler; }, framesFor(11.5)))
      << "the scene is held back until the 12 s bar is full";
  // Together with the wait above this places the reload between 11.5 and 12.5 seconds after the
  // press.
  ASSERT_TRUE(runUntil([&] { return !handler; }, framesFor(1.0)));
  EXPECT_TRUE(engine().scenes().isActive("Gameplay"));
  // Counted from before the press, so the full 12 seconds of frames must lie between the press and
  // the reload.
  EXPECT_GE(engine().time().frameCount() - framesBefore, static_cast<uint64_t>(framesFor(12)));
}

// One row of the table below. An empty optional means that the key is not written at all, which is
// a different case from a stored 0. levelKey has to fit the environment: 0 uses SelectedLevel, 1
// SelectedLevelNew and 2 SelectedLevelNew2.
struct NextLevelCase {
  const char* name;
  int32_t environment;
  std::optional<int32_t> totalLevels;  // "TotalLevels" when the handler is created
  const char* levelKey;
  std::optional<int32_t> stored;       // the selected level before the press
  std::optional<int32_t> expected;     // after it; none: the key stays absent
};

class NextLevelStep : public GamePlayButtonHandlerTest, public ::testing::WithParamInterface<NextLevelCase> {};

TEST_P(NextLevelStep, AdvancesWithinTheBoundReadAtCreation) {
  const NextLevelCase& c = GetParam();
  // The preferences must be written before build(), because the handler takes its level bound when
  // it is created.
  prefs().setInt("EnvironmentType", c.environment);
  if (c.totalLevels) prefs().setInt("TotalLevels", *c.totalLevels);
  if (c.stored) prefs().setInt(c.levelKey, *c.stored);
  GamePlayButtonHandler& handler = build();
  // Level selection may rewrite the count later; the bound stays the one read at creation.
  prefs().setInt("TotalLevels", 1000);
  // The other count keys are raised too, so a bound read again at the press would show whichever
  // key it came from.
  prefs().setInt("TotalLevelsNew", 1000);
  prefs().setInt("TotalTerrainLevelsNew", 1000);
  handler.NextLevelBtnClicked();
  if (c.expected) {
    // The odd default keeps an absent key from passing as level 0, which is a valid result in
    // several rows.
    EXPECT_EQ(prefs().getInt(c.levelKey, -12345), *c.expected);
  } else {
    EXPECT_FALSE(prefs().hasKey(c.levelKey));
  }
  EXPECT_EQ(loader->SceneToLoad, "Gameplay") << "the scene reloads in every case";
}

// The expected level is stored + 1, held between 0 and total - 1, with a missing level counted as
// 0. With a total of 10, level 2 gives 3 and level 9 stays 9. A total of 0 would give a bound of
// -1, so the result is 0. In the last row stored + 1 would overflow, yet the result must be IntMax
// - 1. An environment outside 0 to 2 writes no level.
INSTANTIATE_TEST_SUITE_P(
    Cases, NextLevelStep,
    ::testing::Values(
        NextLevelCase{"Ordinary", 0, 10, "SelectedLevel", 2, 3},
        NextLevelCase{"LastLevelReplays", 0, 10, "SelectedLevel", 9, 9},
        NextLevelCase{"NoTotalStoredBoundIsNine", 0, std::nullopt, "SelectedLevel", 9, 9},
        NextLevelCase{"NoTotalStoredBelowBound", 0, std::nullopt, "SelectedLevel", 7, 8},
        NextLevelCase{"NothingStoredYet", 0, std::nullopt, "SelectedLevel", std::nullopt, 1},
        NextLevelCase{"SecondEnvironmentUsesTheFirstTotal", 1, 4, "SelectedLevelNew", 3, 3},
        NextLevelCase{"TerrainEnvironment", 2, 10, "SelectedLevelNew2", 0, 1},
        NextLevelCase{"EnvironmentOutsideRange", 3, 10, "SelectedLevel", std::nullopt, std::nullopt},
        NextLevelCase{"NegativeEnvironment", -1, 10, "SelectedLevelNew", std::nullopt, std::nullopt},
        NextLevelCase{"ZeroTotalGivesLevelZero", 0, 0, "SelectedLevel", 5, 0},
        NextLevelCase{"NegativeTotalGivesLevelZero", 0, -3, "SelectedLevel", 0, 0},
        NextLevelCase{"NegativeStoredLevel", 0, 10, "SelectedLevel", -7, 0},
        NextLevelCase{"NoOverflowAtTheTop", 0, IntMax, "SelectedLevel", IntMax, IntMax - 1}),
    [](const ::testing::TestParamInfo<NextLevelCase>& info) { return std::string(info.param.name); });

TEST_F(GamePlayButtonHandlerTest, OtherEnvironmentsSelectedLevelsAreLeftAlone) {
  prefs().setInt("EnvironmentType", 1);
  prefs().setInt("SelectedLevel", 4);
  prefs().setInt("SelectedLevelNew2", 6);
  // Nothing is stored for environment 1, so its level goes from 0 to 1. The 4 and 6 of the other
  // environments would change if the wrong key were advanced.
  build().NextLevelBtnClicked();
  EXPECT_EQ(prefs().getInt("SelectedLevelNew"), 1);
  EXPECT_EQ(prefs().getInt("SelectedLevel"), 4);
  EXPECT_EQ(prefs().getInt("SelectedLevelNew2"), 6);
}

}  // namespace
}  // namespace offroad
