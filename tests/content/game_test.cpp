// The scene table and every scene's content: build order, the gameplay alias, the
// persistent services of the splash, and the widgets the scripts click.
#include "content/game.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ads/ads_handler.h"
#include "content/ui/ui_builder.h"
#include "flow/loadingmanager.h"
#include "flow/mainmenu_settings_handler.h"
#include "flow/sound_manager.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"
#include "state/game_settings.h"
#include "support/game_fixture.h"

namespace offroad {
namespace {

class GameContentTest : public testing::GameTest {
 protected:
  // Scenes are registered before each test body runs, but none is started; a test picks its own
  // first scene.
  GameContentTest() { registerGame(engine()); }
};

// A player who chose a lower graphics quality gets it from the first frame, not only
// once the settings dialog has been opened.
TEST(GameStart, TheStoredQualityIsInForceBeforeAnyMenu) {
  // For options 1 to 3 the level is 3 minus the option, so option 3 gives level 0. Nothing stored
  // counts as level 2.
  struct Case {
    const char* what;
    std::optional<int32_t> stored;
    int level;
  } cases[] = {{"nothing stored", std::nullopt, 2},
               {"option 1", 1, 2},
               {"option 2", 2, 1},
               {"option 3, the lowest", 3, 0},
               {"an option the dialog does not know: left as it was", 9, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Engine fresh;
    // Level 1 differs from the result for no stored value and for options 1 and 3, so those rows
    // pass only if the level was really set, and the row for 9 only if it was left alone.
    fresh.app().setQualityLevel(1);
    if (c.stored) fresh.prefs().setInt("QualitySetting", *c.stored);
    applyStoredQuality(fresh);
    EXPECT_EQ(fresh.app().qualityLevel(), c.level);
    // Compares optionals, so a preference that was absent must still be absent, not merely hold a
    // default.
    EXPECT_EQ(fresh.prefs().value("QualitySetting"),
              c.stored ? std::optional<engine::PrefValue>(*c.stored) : std::nullopt)
        << "starting writes nothing";
  }
}

// Leaves registration to the test, which has to store the option first. GameContentTest registers
// in its constructor, before a test body could write a preference.
class GameStartTest : public testing::GameTest {};

TEST_F(GameStartTest, RegisteringTheGameAppliesTheStoredQuality) {
  prefs().setInt("QualitySetting", 3);
  registerGame(engine());
  EXPECT_EQ(engine().app().qualityLevel(), 0);
}

TEST_F(GameContentTest, ScenesAreRegisteredInBuildOrderWithTheGameplayAlias) {
  const std::vector<std::string> order = {"Splash", "MainMenu", "Loading", "VehicleSelection", "LevelSelection",
                                          "Gameplay"};
  auto& scenes = engine().scenes();
  // Fatal, because the loop below uses positions in the list as scene indices.
  ASSERT_EQ(scenes.sceneCount(), order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(scenes.sceneName(static_cast<int>(i)), order[i]);
    EXPECT_EQ(scenes.buildIndex(order[i]), static_cast<int>(i));
  }
  // The alias adds no scene of its own: it resolves to index 5, the same as "Gameplay", and the
  // count above stays at six.
  EXPECT_EQ(scenes.buildIndex("GamePlay"), 5);
  EXPECT_EQ(scenes.buildIndex("gameplay"), -1) << "only the two spellings reach it";
}

TEST_F(GameContentTest, SplashHoldsTheWiredPersistentServices) {
  ASSERT_TRUE(engine().scenes().startWith(0));
  runFrames(1);
  loadingmanager* loader = loadingmanager::Instance.get();
  ASSERT_NE(loader, nullptr);
  ASSERT_TRUE(loader->loadingScreen);
  EXPECT_FALSE(loader->loadingScreen.get()->activeSelf()) << "hidden until a load asks for it";
  ASSERT_TRUE(loader->progressBar);
  // The fill image sits on the same object as the progress bar component, so it is looked up from
  // there.
  auto* bar = loader->progressBar.get()->object().getComponent<engine::Image>();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->filled);
  EXPECT_TRUE(AdsHandler::Instance);
  EXPECT_TRUE(GameSettings::Instance);
  auto sounds = world().findObjectsOfType<SoundManager>();
  ASSERT_EQ(sounds.size(), 1u) << "found by type from gameplay";
  // Later scenes depend on this: GarageGoesOnByMode still reaches loadingmanager::Instance after
  // it has loaded VehicleSelection.
  for (auto* root : {&loader->object(), &AdsHandler::Instance.get()->object(), &sounds[0]->object()})
    EXPECT_TRUE(root->isPersistent()) << root->name();
  // The click-sound object does not hand over to the menu on its own.
  runFrames(200);
  EXPECT_TRUE(engine().scenes().isActive("Splash"));
}

// The menus have their own test (menu_scenes_test.cpp), the garage and the gameplay
// scene too (garage_scene_test.cpp, gameplay_scene_test.cpp).
TEST_F(GameContentTest, EveryScreenHasItsTitleAndFlowButtons) {
  struct Case {
    const char* scene;
    std::vector<std::string> buttons;
  };
  // An empty list means the scene must have no buttons at all, since the collected names are
  // compared with it as a whole set.
  const Case cases[] = {
      {"Splash", {}},
      {"Loading", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    engine().scenes().loadScene(c.scene);
    runFrames(1);
    ASSERT_TRUE(engine().scenes().isActive(c.scene));
    EXPECT_NE(world().find("Title"), nullptr);

    std::set<std::string> names;
    for (auto* button : world().findObjectsOfType<engine::Button>()) {
      const auto& o = button->object();
      SCOPED_TRACE(o.name());
      EXPECT_TRUE(names.insert(o.name()).second) << "button names are unique on a screen";
      auto* r = o.getComponent<engine::UiRect>();
      ASSERT_NE(r, nullptr);
      EXPECT_GE(r->sizeDelta.x, ui::MinTouchSize);
      EXPECT_GE(r->sizeDelta.y, ui::MinTouchSize);
      EXPECT_GT(button->clickHandlerCount(), 0u);
      EXPECT_NE(o.findChild("Label"), nullptr);
    }
    EXPECT_EQ(names, std::set<std::string>(c.buttons.begin(), c.buttons.end()));
  }
}

TEST_F(GameContentTest, GarageGoesOnByMode) {
  ASSERT_TRUE(engine().scenes().startWith(0));
  runFrames(1);
  struct Case {
    int freeMode;
    const char* stored;
    const char* next;
  };
  // The stored name and the loader's name can differ: modes 1 and 2 store the alias "GamePlay",
  // while the loader holds the registered name "Gameplay".
  const Case cases[] = {{0, "LevelSelection", "LevelSelection"}, {1, "GamePlay", "Gameplay"}, {2, "GamePlay", "Gameplay"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.freeMode);
    engine().scenes().loadScene("VehicleSelection");
    runFrames(2);
    // Written after the scene is built and before the press, so the handler has to read the mode
    // when clicked. In the second case the value at build time is still 0, which would lead to
    // LevelSelection.
    prefs().setInt("FreeMode", c.freeMode);
    world().find("SelectButton")->getComponent<engine::Button>()->press();
    EXPECT_EQ(prefs().getString("SceneToLoad"), c.stored);
    EXPECT_EQ(loadingmanager::Instance.get()->SceneToLoad, c.next);
    // The press only starts the load; these frames let the loading run out before the target scene
    // is checked.
    runFrames(800);
    EXPECT_TRUE(engine().scenes().isActive(c.next));
  }
}

TEST_F(GameContentTest, ButtonsAreHitWhereTheyAreAndTheOverlayCoversThem) {
  // Added by this test because it needs screen rectangles and hit tests, which come from this
  // subsystem.
  auto& ui = engine().addSubsystem(std::make_unique<engine::UiSystem>());
  ASSERT_TRUE(engine().scenes().startWith(0));
  runFrames(1);
  engine().scenes().loadScene("MainMenu");
  runFrames(2);
  // The main screen's buttons, then those of the mode selection screen.
  auto* mainScreen = world().find("MainMenuCanvas/MainScreen");
  ASSERT_NE(mainScreen, nullptr);
  for (const char* name : {"PlayButton", "SettingsButton", "FreeDriveButton", "LevelBasedEnv0"}) {
    SCOPED_TRACE(name);
    // This name and the ones after it belong to the second screen, so the switch happens once,
    // here. Reordering the list would look for buttons on the wrong screen.
    if (std::string_view(name) == "FreeDriveButton") {
      mainScreen->setActive(false);
      world().findAll("MainMenuCanvas/ModeSelectionScreen").front()->setActive(true);
    }
    auto* button = world().find(name);
    ASSERT_NE(button, nullptr);
    const auto rect = ui.screenRect(engine(), *button->getComponent<engine::UiRect>());
    // Each button keeps 40 units from every edge of a 1280 by 720 screen. A button 200 wide may
    // therefore start anywhere from x = 40 to x = 1040.
    EXPECT_GE(rect.x, 40);
    EXPECT_GE(rect.y, 40);
    EXPECT_LE(rect.x + rect.width, 1280 - 40);
    EXPECT_LE(rect.y + rect.height, 720 - 40);
    // The hit at the centre must be this very button, so another control lying over it fails the
    // test too.
    EXPECT_EQ(ui.hitTest(engine(), rect.center()).control, button->getComponent<engine::Button>());
  }
  // Brings the main screen back, so that the play button is missed below because of the overlay
  // and not because its screen is hidden.
  world().findAll("MainMenuCanvas/ModeSelectionScreen").front()->setActive(false);
  mainScreen->setActive(true);
  auto* play = world().find("PlayButton");
  const auto centre = ui.screenRect(engine(), *play->getComponent<engine::UiRect>()).center();
  // No frame runs between this call and the hit test, so the overlay has to cover the screen at
  // once. The centre was measured beforehand.
  loadingmanager::Instance.get()->LoadScene("VehicleSelection");
  EXPECT_NE(ui.hitTest(engine(), centre).control, play->getComponent<engine::Button>())
      << "nothing under the loading overlay can be pressed";
}

}  // namespace
}  // namespace offroad
