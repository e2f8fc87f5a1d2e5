// The menu scenes as built: every control of every screen state is a touch target of
// at least 96x96 units, unique by name, inside the safe area and clear of its
// neighbours; and the controls are wired to the menu components.
#include "content/scenes/level_selection_scene.h"
#include "content/scenes/main_menu_scene.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/game.h"
#include "content/ui/menu_look.h"
#include "flow/mainmenu_settings_handler.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"
#include "support/game_fixture.h"

namespace offroad {
namespace {

// Opens the menu scenes with a UI system attached and checks their layout, their stored choices
// and their answers to keys and touches. A test first writes the preferences it needs, then opens
// a scene, because the menus take their starting state from them. After that it acts through
// `press`, which calls a control directly, or through the engine's input when the pointer or the
// Escape key itself matters. Most effects are read after at least one more frame. Object paths may
// leave out leading parents, as in "Levels/Level03".
class MenuScenesTest : public testing::GameTest {
 protected:
  // No scene is opened here, which leaves each test room to set preferences first. The engine owns
  // the UI system and `ui` only borrows it.
  MenuScenesTest() {
    registerGame(engine());
    ui = &engine().addSubsystem(std::make_unique<engine::UiSystem>());
  }
  // A failed ASSERT in this helper returns from the helper alone; the calling test carries on.
  void open(const char* scene) {
    ASSERT_TRUE(engine().scenes().startWith(scene));
    runFrames(1);
  }
  // The first object at `path`, shown or not.
  engine::SceneObject& object(const std::string& path) {
    auto all = world().findAll(path);
    EXPECT_FALSE(all.empty()) << path;
    // A reference must be returned even when nothing is found, so an empty placeholder stands in
    // after the failure is recorded.
    return all.empty() ? world().createObject("Missing") : *all.front();
  }
  // Neither pointer position nor input is involved, so this shows that a control works but not
  // that a touch reaches it.
  void press(const std::string& path) {
    auto* control = object(path).getComponent<engine::Selectable>();
    ASSERT_NE(control, nullptr) << path;
    ASSERT_TRUE(control->press()) << path << " cannot be pressed";
  }
  // Checks the controls shown under `root` as a player sees them.
  void checkLayout(engine::SceneObject& root) {
    SCOPED_TRACE(root.name());
    std::vector<std::pair<std::string, engine::ScreenRect>> shown;
    std::set<std::string> names;
    for (auto* control : root.getComponentsInChildren<engine::Selectable>()) {
      const std::string& name = control->object().name();
      SCOPED_TRACE(name);
      // The insert reports false for a name already in the set, which catches duplicates within
      // this root only.
      EXPECT_TRUE(names.insert(name).second) << "control names are unique on a screen";
      auto* rect = control->object().getComponent<engine::UiRect>();
      ASSERT_NE(rect, nullptr);
      const engine::ScreenRect r = ui->screenRect(engine(), *rect);
      EXPECT_GE(r.width, 96.0f);
      EXPECT_GE(r.height, 96.0f);
      // Together the four limits keep the whole rectangle between 40 and 1240 across and between
      // 40 and 680 down, with the far edges computed as position plus size.
      EXPECT_GE(r.x, 40.0f);
      EXPECT_GE(r.y, 40.0f);
      EXPECT_LE(r.x + r.width, 1240.0f);
      EXPECT_LE(r.y + r.height, 680.0f);
      // Toggles are selectable too but are no buttons, so the cast yields null for them and the
      // handler check is skipped.
      if (auto* button = dynamic_cast<engine::Button*>(control)) {
        EXPECT_GT(button->clickHandlerCount(), 0u);
      }
      shown.emplace_back(name, r);
    }
    // Without this check a root with no controls would pass, since both loops would have nothing
    // to look at.
    EXPECT_FALSE(shown.empty());
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j) {
        const auto& a = shown[i].second;
        const auto& b = shown[j].second;
        // The gap is positive when the two are apart on this axis and negative when they overlap.
        // With a at 100 and 96 wide and b at 220, it is the larger of 220 - 196 = 24 and 100 - 316
        // = -216, so 24 for equal widths.
        const float apartX = std::max(b.x - (a.x + a.width), a.x - (b.x + b.width));
        const float apartY = std::max(b.y - (a.y + a.height), a.y - (b.y + b.height));
        // One axis is enough: buttons in a row overlap vertically but are clear sideways. The
        // limit is 24 units less a little for float rounding.
        EXPECT_GE(std::max(apartX, apartY), 23.99f) << shown[i].first << " and " << shown[j].first;
      }
  }
  // Shows only `screen` of the main menu's screens.
  void showMainMenuScreen(const std::string& screen) {
    // The other screens are switched off explicitly, so the result does not depend on which one
    // was open before.
    for (const char* s : {"MainScreen", "ModeSelectionScreen", "EnvironmentSelectionScreen"})
      object(std::string("MainMenuCanvas/") + s).setActive(screen == s);
  }

  engine::UiSystem* ui = nullptr;
};

TEST_F(MenuScenesTest, MainMenuScreensAreLaidOutForTouch) {
  open("MainMenu");
  for (const char* screen : {"MainScreen", "ModeSelectionScreen", "EnvironmentSelectionScreen"}) {
    showMainMenuScreen(screen);
    checkLayout(object(std::string("MainMenuCanvas/") + screen));
  }
  // The last screen stays open beneath the dialog; that does no harm because the layout check
  // looks only below the root it is given.
  object("MainMenuCanvas/SettingsDialog").setActive(true);
  checkLayout(object("MainMenuCanvas/SettingsDialog"));
  // These two dialogs are templates and not part of the built scene, so each is instantiated
  // before it can be measured.
  for (const auto& dialog : {exitDialogTemplate(), rateUsDialogTemplate()}) {
    engine::SceneObject* made = world().instantiate(dialog);
    ASSERT_NE(made, nullptr);
    checkLayout(*made);
  }
}

TEST_F(MenuScenesTest, LevelSelectionScreensAreLaidOutForTouch) {
  open("LevelSelection");
  checkLayout(object("LevelSelectionCanvas/LevelSelectionPanel"));
  // The notice starts hidden and must be shown first, or its controls would not be among those
  // collected.
  object("LevelSelectionCanvas/NoticeScreen").setActive(true);
  checkLayout(object("LevelSelectionCanvas/NoticeScreen"));
}

TEST_F(MenuScenesTest, GarageScreensAreLaidOutForTouch) {
  open("VehicleSelection");
  checkLayout(object("GarageCanvas/GarageScreen"));
  for (const char* dialog : {"AreYouSureDialog", "NotEnoughCoinsDialog"}) {
    object(dialog).setActive(true);
    checkLayout(object(dialog));
    // Each dialog is hidden again so that the next one is checked without it.
    object(dialog).setActive(false);
  }
}

TEST_F(MenuScenesTest, LevelGridShowsLocksAndOneSelectedTile) {
  prefs().setInt("EnvironmentType", 1);
  // In environment 1 the progress is kept under keys ending in "New". A stored count of 2 leaves
  // levels 1 to 3 open, so the count equals the zero-based index of the last open level.
  prefs().setInt("UnlockedLevelsCountNew", 2);
  open("LevelSelection");
  runFrames(1);
  for (int level = 1; level <= 10; ++level) {
    char name[32];
    // Tile names are padded to two digits: Level01 up to Level10.
    std::snprintf(name, sizeof name, "Levels/Level%02d", level);
    SCOPED_TRACE(name);
    engine::SceneObject& tile = object(name);
    // The tile's children are read by position below, so their order is fixed: 1 is the selection
    // mark, 2 the lock and 3 the record.
    ASSERT_EQ(tile.childCount(), 4u);
    EXPECT_EQ(tile.child(2)->name(), "Lock");
    EXPECT_EQ(tile.child(3)->name(), "Record");
    EXPECT_FALSE(tile.child(3)->activeSelf()) << "no level has a record yet";
    EXPECT_EQ(tile.getComponent<engine::Toggle>()->interactable, level <= 3);
    EXPECT_EQ(tile.child(2)->activeSelf(), level > 3);
    EXPECT_EQ(tile.child(1)->activeSelf(), level == 1) << "level 1 starts selected";
  }
  press("Levels/Level03");
  runFrames(1);
  // The choice is stored zero-based, so tile 3 is saved as 2. The key without "New" must stay
  // absent, because it belongs to the other environment's progress.
  EXPECT_EQ(prefs().getInt("SelectedLevelNew", -1), 2);
  EXPECT_FALSE(prefs().hasKey("SelectedLevel"));
  EXPECT_FALSE(object("Levels/Level01/Selected").activeSelf());
  EXPECT_TRUE(object("Levels/Level03/Selected").activeSelf());
  press("Levels/Level03");  // pressing the chosen tile again keeps it chosen
  runFrames(1);
  EXPECT_TRUE(object("Levels/Level03/Selected").activeSelf());
  EXPECT_EQ(world().find("LevelSelectionPanel/Environment")->getComponent<engine::Text>()->text,
            environmentName(1));
}

TEST_F(MenuScenesTest, MainMenuChoicesAreMarkedAndStored) {
  prefs().setInt("WeatherType", 2);
  prefs().setInt("EnvironmentType", 1);
  open("MainMenu");
  showMainMenuScreen("EnvironmentSelectionScreen");
  runFrames(1);
  // A mark counts only if all its parents are active as well, which is why the environment screen
  // is shown before anything is asked.
  auto marked = [&](const std::string& path) { return object(path + "/Selected").activeInHierarchy(); };
  EXPECT_TRUE(marked("Weather/WeatherDust"));
  EXPECT_FALSE(marked("Weather/WeatherClear"));
  EXPECT_TRUE(marked("EnvironmentSelectionScreen/Environment1"));
  EXPECT_FALSE(marked("EnvironmentSelectionScreen/Environment0"));

  press("Weather/WeatherRain");
  runFrames(1);
  // The default of -1 is no valid choice, so a key that was never written fails the check too.
  EXPECT_EQ(prefs().getInt("WeatherType", -1), 1);
  EXPECT_TRUE(marked("Weather/WeatherRain"));
  EXPECT_FALSE(marked("Weather/WeatherDust"));
}

TEST_F(MenuScenesTest, SettingsDialogAppliesQualityControlsAndVolume) {
  prefs().setInt("QualitySetting", 2);
  prefs().setFloat("AudioState", 0.6f);
  open("MainMenu");
  EXPECT_FLOAT_EQ(engine().app().masterVolume(), 0.6f) << "the stored volume is applied as the menu opens";
  press("SettingsButton");
  runFrames(1);
  // The stored setting and the engine's level run in opposite directions: setting 2 gives level 1,
  // and setting 3 below gives level 0.
  EXPECT_EQ(engine().app().qualityLevel(), 1);
  EXPECT_TRUE(object("Quality2/Selected").activeSelf());
  EXPECT_FLOAT_EQ(object("VolumeSlider/Gauge").getComponent<engine::Image>()->fillAmount(), 0.6f);

  press("Quality3");
  press("ControlsWheel");
  // One step down takes 0.2 off the volume, from 0.6 to 0.4.
  press("VolumeDown");
  runFrames(1);
  EXPECT_EQ(engine().app().qualityLevel(), 0);
  EXPECT_EQ(prefs().getInt("QualitySetting"), 3);
  EXPECT_EQ(prefs().getInt("Controls"), 2);
  // Choosing the wheel writes two keys with different numbering: 2 in Controls and 1 in
  // CarControls.
  EXPECT_EQ(prefs().getInt("CarControls", -1), 1);
  EXPECT_TRUE(object("ControlsWheel/Selected").activeSelf());
  EXPECT_FALSE(object("ControlsArrows/Selected").activeSelf());
  EXPECT_FLOAT_EQ(prefs().getFloat("AudioState"), 0.4f);

  press("SoundToggle");
  runFrames(1);
  EXPECT_FLOAT_EQ(engine().app().masterVolume(), 0.0f);
  // The same key holds a float volume while the sound is on and the integer 2 once it is switched
  // off, so it has to be read with the matching type.
  EXPECT_EQ(prefs().getInt("AudioState", -1), 2);
  press("DoneButton");
  // The dialog closes within the press itself, with no frame needed.
  EXPECT_FALSE(object("MainMenuCanvas/SettingsDialog").activeSelf());
}

TEST_F(MenuScenesTest, BackKeyStacksExitDialogsThatCloseOneByOne) {
  open("MainMenu");
  for (int i = 0; i < 2; ++i) {
    // Key down and key up each get a frame of their own, so every round counts as a separate
    // press.
    engine().input().setKey("Escape", true);
    runFrames(1);
    engine().input().setKey("Escape", false);
    runFrames(1);
  }
  EXPECT_EQ(world().findAll("ExitDialog").size(), 2u);
  // Time is slowed to a thousandth and not stopped, so frames still advance it a little.
  EXPECT_FLOAT_EQ(engine().time().timeScale(), 0.001f);
  press("ExitNoButton");
  runFrames(1);
  EXPECT_EQ(world().findAll("ExitDialog").size(), 1u);
  // Closing the first dialog restores normal time, although the second one is still open.
  EXPECT_FLOAT_EQ(engine().time().timeScale(), 1.0f);
  press("ExitYesButton");
  // Leaving only raises a request on the app, which the test can read without the process ending.
  EXPECT_TRUE(engine().app().quitRequested());
}

// Back goes one screen back everywhere below the main screen; only the main screen
// itself asks whether to leave.
TEST_F(MenuScenesTest, BackGoesOneScreenBackBelowTheMainScreen) {
  open("MainMenu");
  auto back = [&] {
    engine().input().setKey("Escape", true);
    runFrames(1);
    engine().input().setKey("Escape", false);
    runFrames(1);
  };
  for (const char* screen : {"ModeSelectionScreen", "EnvironmentSelectionScreen"}) {
    SCOPED_TRACE(screen);
    // The screen is switched on directly and not through the menu's buttons, so going back has to
    // work from what is showing and not from a recorded path.
    showMainMenuScreen(screen);
    runFrames(1);
    back();
    EXPECT_TRUE(object("MainMenuCanvas/MainScreen").activeSelf());
    EXPECT_FALSE(object(std::string("MainMenuCanvas/") + screen).activeSelf());
    EXPECT_TRUE(world().findAll("ExitDialog").empty());
  }
  press("SettingsButton");
  runFrames(1);
  back();
  EXPECT_FALSE(object("MainMenuCanvas/SettingsDialog").activeSelf());
  // One press must close the settings and do nothing more; it must not also reach the main screen
  // below and open the exit question.
  EXPECT_TRUE(world().findAll("ExitDialog").empty());
  press("RateUsButton");
  runFrames(1);
  back();
  EXPECT_TRUE(world().findAll("RateUsDialog").empty()) << "back says later";
  EXPECT_FLOAT_EQ(engine().time().timeScale(), 1.0f);
  // With every dialog closed, the same key now asks whether to leave.
  back();
  EXPECT_EQ(world().findAll("ExitDialog").size(), 1u);
}

TEST_F(MenuScenesTest, ALockedTileShakesAndNamesTheLevelThatOpensIt) {
  // With no environment stored, progress comes from the key without "New". A count of 2 opens
  // levels 1 to 3, which makes level 5 a locked tile.
  prefs().setInt("UnlockedLevelsCount", 2);
  open("LevelSelection");
  runFrames(1);
  engine::SceneObject& tile = object("Levels/Level05");
  const engine::Vec2 at = ui->screenRect(engine(), *tile.getComponent<engine::UiRect>()).center();
  // A real touch at the tile's centre is needed, because the press helper demands a control that
  // accepts the press and a locked tile is not interactable.
  engine().input().movePointer(at);
  engine().input().setPointerButton(engine::PointerButton::Primary, true);
  runFrames(1);
  engine().input().setPointerButton(engine::PointerButton::Primary, false);
  runFrames(3);
  EXPECT_TRUE(object("ToastCanvas/Toast").activeSelf());
  EXPECT_EQ(object("ToastCanvas/Toast/Text").getComponent<engine::Text>()->text, "Finish level 4 to unlock level 5");
  // The answer hides none of the tiles, so the player sees which one it is about.
  const engine::ScreenRect toast = ui->screenRect(engine(), *object("ToastCanvas/Toast").getComponent<engine::UiRect>());
  for (int level = 1; level <= 10; ++level) {
    const std::string name = fmt::format("Levels/Level{:02}", level);
    const engine::ScreenRect r = ui->screenRect(engine(), *object(name).getComponent<engine::UiRect>());
    // Two rectangles are apart if one ends before the other begins on either axis. Touching edges
    // count as apart: a toast from 400 to 880 does not cover a tile starting at 880.
    const bool apart = r.x >= toast.x + toast.width || toast.x >= r.x + r.width || r.y >= toast.y + toast.height ||
                       toast.y >= r.y + r.height;
    EXPECT_TRUE(apart) << "the toast covers " << name;
  }
  // The shake shows only in the animated offset, so it has to be read while the motion is still
  // running, a few frames after the touch.
  EXPECT_NE(tile.getComponent<engine::UiRect>()->animatedOffset.x, 0.0f) << "shaking";
  // The default of -1 tells a missing key from a stored 0, so this also shows that level 1 was
  // saved as the starting choice.
  EXPECT_EQ(prefs().getInt("SelectedLevel", -1), 0) << "a locked level is not chosen";
  // Sixty frames let the shake run out, after which the offset must be exactly zero and not merely
  // small.
  runFrames(60);
  EXPECT_EQ(tile.getComponent<engine::UiRect>()->animatedOffset.x, 0.0f) << "settles where it stands";

  // An open tile takes the press as before, with no toast.
  object("ToastCanvas/Toast").setActive(false);
  // This variable hides the fixture's open() for the rest of the test. The toast was switched off
  // by hand just before, so if it shows at the end, this second touch raised it.
  engine::SceneObject& open = object("Levels/Level03");
  engine().input().movePointer(ui->screenRect(engine(), *open.getComponent<engine::UiRect>()).center());
  engine().input().setPointerButton(engine::PointerButton::Primary, true);
  runFrames(1);
  engine().input().setPointerButton(engine::PointerButton::Primary, false);
  runFrames(1);
  EXPECT_EQ(prefs().getInt("SelectedLevel", -1), 2);
  EXPECT_FALSE(object("ToastCanvas/Toast").activeSelf());
}

}  // namespace
}  // namespace offroad
