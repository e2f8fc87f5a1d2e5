/*
 * Tests the selection screens: which of three panels is visible, how the free mode gate reads
 * progress, what the play and back buttons give the loader, and when a car choice is stored. The
 * fixture wires everything without running a frame, so each test can still set prefs or fields
 * before its first one. The panels() helper turns the visible panels into a string such as "L--",
 * which checks the shown panel and the hidden ones together.
 */
#include "flow/selection_screens_manager.h"

#include "ads/ads_handler.h"
#include "flow/loadingmanager.h"
#include "flow/menu_test_support.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/widgets.h"
#include "state/game_context.h"
#include "support/fake_ad_networks.h"

namespace offroad {
namespace {

class SelectionScreensTest : public testing::MenuTest {
 protected:
  SelectionScreensTest() {
    auto& w = e.world();
    e.scenes().registerScene("Loading", [](engine::Engine& en) { en.world().createObject("LoadingRoot"); });
    auto& loaderObject = w.createObject("LoadingManager");
    loader = &loaderObject.addComponent<loadingmanager>();
    overlay = &w.createObject("LoadingScreen", &loaderObject);
    loader->loadingScreen = overlay;
    ads = &w.createObject("AdsHandler").addComponent<AdsHandler>();

    auto& canvas = w.createObject("LevelSelectionCanvas");
    levelPanel = &w.createObject("LevelSelectionPanel", &canvas);
    carPanel = &w.createObject("CarSelectionPanel", &canvas);
    modePanel = &w.createObject("GameModePanel", &canvas);
    notice = &w.createObject("NoticeScreen", &canvas);
    notice->setActive(false);
    auto& cars = w.createObject("Cars", &canvas);
    screens = &canvas.addComponent<SelectionScreensManager>();
    screens->levelSelectionPanel = levelPanel;
    screens->carSelectionPanel = carPanel;
    screens->gameModePanel = modePanel;
    screens->noticeScreen = notice;
    for (int i = 0; i < 3; ++i) {
      auto& car = w.createObject("Car" + std::to_string(i), &cars);
      toggles.push_back(&car.addComponent<engine::Toggle>());
      // The position in this list is the index that carSelection takes, and toggles keeps the same
      // order, so toggles[1] belongs to carSelection(1).
      screens->carButtonsArray.emplace_back(car);
    }
  }
  std::string panels() const {
    return std::string(levelPanel->activeSelf() ? "L" : "-") + (carPanel->activeSelf() ? "C" : "-") +
           (modePanel->activeSelf() ? "M" : "-");
  }

  loadingmanager* loader = nullptr;
  AdsHandler* ads = nullptr;
  engine::SceneObject *overlay = nullptr, *levelPanel = nullptr, *carPanel = nullptr, *modePanel = nullptr,
                      *notice = nullptr;
  SelectionScreensManager* screens = nullptr;
  std::vector<engine::Toggle*> toggles;
};

TEST_F(SelectionScreensTest, OpensOnTheLevelPanelAndHidesTheLoadingOverlay) {
  overlay->setActive(true);
  frames();
  EXPECT_EQ(panels(), "L--");
  EXPECT_FALSE(overlay->activeSelf());
  EXPECT_TRUE(log->contains("Requesting Banner ad."));
}

TEST_F(SelectionScreensTest, EachPanelCallShowsExactlyOnePanel) {
  frames();
  struct Case {
    const char* name;
    std::function<void()> show;
    const char* expected;
  } cases[] = {
      {"game mode", [&] { screens->showSelectionScreen(GAME_MODE); }, "--M"},
      {"car selection", [&] { screens->showSelectionScreen(CAR_SELECTION); }, "-C-"},
      {"level selection", [&] { screens->showSelectionScreen(LEVEL_SELECTION); }, "L--"},
      {"unknown value", [&] { screens->showSelectionScreen(static_cast<SELECTION_SCREENS_ENUM>(7)); }, "L--"},
      {"game mode panel", [&] { screens->showGameModePanel(); }, "--M"},
      {"car panel", [&] { screens->showCarSelectionPanel(); }, "-C-"},
      {"level panel", [&] { screens->showLevelSelectionPanel(); }, "L--"},
  };
  // The cases share the same screens, so each one starts from the panel that the case before it
  // left visible.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.show();
    EXPECT_EQ(panels(), c.expected);
  }
}

TEST_F(SelectionScreensTest, FreeModeGateReadsTheFirstEnvironmentsProgress) {
  struct Case {
    const char* name;
    std::optional<int32_t> unlocked;
    // Free mode opens when the unlocked count is at least this value: with a gate of 5, a count of
    // 4 is refused and 5 passes. An absent count is treated as 0.
    int32_t gate;
    bool passes;
  } cases[] = {
      {"nothing unlocked", std::nullopt, 5, false},
      {"one short", 4, 5, false},
      {"exactly the gate", 5, 5, true},
      {"beyond the gate", 9, 5, true},
      {"scene sets a lower gate", 2, 2, true},
      {"scene sets a higher gate", 5, 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine fresh;
    // The fixture has bound its own engine as the game's, so each case binds its fresh one in its
    // place.
    bindGameEngine(fresh);
    fresh.scenes().registerScene("Loading", [](engine::Engine&) {});
    fresh.prefs().setInt("EnvironmentType", 1);
    // A decoy: in the "one short" case this 9 would pass the gate of 5, so the refusal proves that
    // UnlockedLevelsCount with its 4 is the one being read.
    fresh.prefs().setInt("UnlockedLevelsCountNew", 9);
    // Any value other than 0 would do here, since passing the gate resets the level to 0 and a
    // refusal leaves the 3 in place.
    fresh.prefs().setInt("SelectedLevel", 3);
    if (c.unlocked) fresh.prefs().setInt("UnlockedLevelsCount", *c.unlocked);
    auto sink = std::make_shared<engine::MemorySink>();
    fresh.log().addSink(sink);
    auto& noticeObject = fresh.world().createObject("Notice");
    noticeObject.setActive(false);
    auto& s = fresh.world().createObject("Screens").addComponent<SelectionScreensManager>();
    s.noticeScreen = &noticeObject;
    s.levelToUnlockForFreeMode = c.gate;
    engine::Ref<engine::SceneObject> notice(noticeObject);  // gone once the scene changes
    fresh.runFrame();
    s.freeMode("GamePlay");
    EXPECT_TRUE(sink->contains("free mode unlock count " + std::to_string(c.unlocked.value_or(0))));
    // This second frame lets the scene change happen before the active scene is checked.
    fresh.runFrame();
    // After a scene change the notice object no longer exists, so the reference is tested before
    // get() is used. A passed gate therefore gives false here without touching the object.
    EXPECT_EQ(notice && notice.get()->activeSelf(), !c.passes);
    EXPECT_EQ(fresh.scenes().isActive("Loading"), c.passes);
    EXPECT_EQ(fresh.prefs().getInt("SelectedLevel"), c.passes ? 0 : 3);
    EXPECT_EQ(fresh.prefs().hasKey("SceneToLoad"), c.passes);
    if (c.passes) {
      EXPECT_EQ(fresh.prefs().getString("SceneToLoad"), "GamePlay");
    }
  }
  // The last fresh engine is already destroyed, so the binding must return to the fixture's engine
  // before anything uses it again.
  bindGameEngine(e);
}

TEST_F(SelectionScreensTest, NoticeOkHidesTheNoticeAndChangesNothingElse) {
  frames();
  screens->freeMode("GamePlay");
  // Asserted because the check that OK hides the notice would mean nothing if it had not opened.
  // With no progress stored, the default gate refuses.
  ASSERT_TRUE(notice->activeSelf());
  screens->NoticeOkButton();
  EXPECT_FALSE(notice->activeSelf());
  EXPECT_EQ(panels(), "L--");
  EXPECT_FALSE(e.prefs().hasKey("SceneToLoad"));
}

TEST_F(SelectionScreensTest, PlayAndBackLeaveThroughTheLoadingScreenAndAskForTheInterstitial) {
  struct Case {
    const char* name;
    std::function<void()> press;
    // Scene name that the loader must receive. For play it differs in case from the argument:
    // "GamePlay" goes in and "Gameplay" arrives.
    const char* loaded;
  } cases[] = {
      {"play", [&] { screens->startGamePlay("GamePlay"); }, "Gameplay"},
      {"back", [&] { screens->backToMainMenu("MainMenu"); }, "MainMenu"},
  };
  const auto networks = testing::FakeAdNetworks::install(e);
  // The callback lets the fake network run frames on this fixture's engine while it starts up.
  networks.startPrimary([this](int n) { frames(n); });
  e.prefs().setInt("SelectedVehicle", 3);
  frames();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the request left by the previous case, so a pending one found below must come from
    // this press.
    ads->cancelInvoke();
    c.press();
    EXPECT_EQ(loader->SceneToLoad, c.loaded);
    EXPECT_TRUE(ads->isInvoking("primaryonly"));
  }
  EXPECT_EQ(e.prefs().getString("SceneToLoad"), "MainMenu");
  // Has to match the logged text letter for letter; the 3 at the end is the SelectedVehicle pref.
  EXPECT_TRUE(logged(engine::LogLevel::Error, "Vehcile num in Level Selection is3"));
  EXPECT_TRUE(logged(engine::LogLevel::Info, "back to Main Menu"));
  // No frame has run since the back press, so the one-second wait is counted from here. Nothing
  // shows until its last frame, and then only one interstitial appears for two presses, as the
  // first request was cancelled.
  frames(framesFor(1.0) - 1);
  EXPECT_EQ(testing::countIn(networks.primary->journal, "show interstitial"), 0u);
  frames(1);
  EXPECT_EQ(testing::countIn(networks.primary->journal, "show interstitial"), 1u) << "the last request, a second later";
}

TEST_F(SelectionScreensTest, CarSelectionWritesOnlyASwitchedOnVehicle) {
  // Uses a key other than SelectedVehicle, so the last check can show that the choice goes only to
  // the configured key.
  screens->carPrefs = "ChosenCar";
  frames();
  // Changes the toggle without telling its listeners, so a write to the pref can only come from
  // the direct carSelection call.
  toggles[2]->setIsOnWithoutNotify(false);
  screens->carSelection(2);
  EXPECT_FALSE(e.prefs().hasKey("ChosenCar"));
  toggles[1]->setIsOnWithoutNotify(true);
  screens->carSelection(1);
  EXPECT_EQ(e.prefs().getInt("ChosenCar", -1), 1);
  EXPECT_TRUE(logged(engine::LogLevel::Info, "car selection index 1"));
  EXPECT_FALSE(e.prefs().hasKey("SelectedVehicle"));
}

TEST_F(SelectionScreensTest, CarSelectionOutsideTheListIsReported) {
  frames();
  // The nearest indexes outside the valid range of 0 to 2. Neither may write the pref, and the
  // error for 3 must name the entry.
  for (int32_t index : {-1, 3}) {
    SCOPED_TRACE(index);
    screens->carSelection(index);
  }
  EXPECT_FALSE(e.prefs().hasKey("SelectedVehicle"));
  EXPECT_TRUE(logged(engine::LogLevel::Error, "SelectionScreensManager: carButtonsArray[3] is missing"));
}

}  // namespace
}  // namespace offroad
