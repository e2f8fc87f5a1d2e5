/*
 * Covers the settings dialog, from the free functions that map and step the options to the
 * component that shows, applies and stores a choice. Quality options 1 to 3 stand for engine
 * levels 2 to 0, while controls options 1 and 2 move a marker and a pref. The tests read the
 * visible markers as a string of ones and zeros, such as "010" for quality option 2. Prefs that a
 * test wants picked up must be stored before it calls start().
 */
#include "flow/mainmenu_settings_handler.h"

#include "flow/menu_test_support.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/vehicle/vehicle_controls.h"

namespace offroad {
namespace {

// Within 1 to 3 the level is 3 minus the option, so option 1 gives level 2. Other values give no
// level at all, which leaves the fallback to the caller.
TEST(QualityOptions, MapToEngineLevelsInReverse) {
  struct Case {
    int32_t option;
    std::optional<int> level;
  } cases[] = {{1, 2}, {2, 1}, {3, 0}, {0, std::nullopt}, {4, std::nullopt}, {-1, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    EXPECT_EQ(engineQualityLevelForOption(c.option), c.level);
  }
}

// Steps go up to 3 and then back to 2, so repeated presses from 1 give 2, 3, 2, 3. Values below 1
// lead to 1 and values above 3 lead to 3, which brings a stray stored number back into range.
TEST(QualityOptions, CyclingButtonSteps) {
  struct Case {
    int32_t from, to;
  } cases[] = {{-3, 1}, {0, 1}, {1, 2}, {2, 3}, {3, 2}, {4, 3}, {100, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(nextQualityOption(c.from), c.to);
  }
}

// The two options alternate. Values below 1 lead to 1, and 3 leads to 2.
TEST(ControlsOptions, CyclingButtonSteps) {
  struct Case {
    int32_t from, to;
  } cases[] = {{-1, 1}, {0, 1}, {1, 2}, {2, 1}, {3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(nextControlsOption(c.from), c.to);
  }
}

// A settings dialog with three quality buttons (each with its marker as child 0)
// and two control markers, all markers shown to start with.
class SettingsDialogTest : public testing::MenuTest {
 protected:
  SettingsDialogTest() {
    auto& w = e.world();
    dialog = &w.createObject("SettingsDialog");
    for (int i = 0; i < 3; ++i) {
      auto& button = w.createObject("Quality" + std::to_string(i + 1), dialog);
      qualityMarkers[i] = &w.createObject("Selected", &button);
      qualityButtons[i] = &button;
    }
    for (int i = 0; i < 2; ++i) controlMarkers[i] = &w.createObject("Controls" + std::to_string(i + 1), dialog);
    // Starts as true, so that a test can see it being switched off.
    engine::VehicleControls::useSteeringWheel = true;
  }
  // The flag is static and outlives the fixture's objects, so it is put back here.
  ~SettingsDialogTest() override { engine::VehicleControls::useSteeringWheel = false; }

  // Kept apart from the constructor so that a test can store prefs first. The lists and the parent
  // are filled before the first frame, so the handler has them when that frame runs.
  MainmenuSettingsHandler& start() {
    auto& h = dialog->addComponent<MainmenuSettingsHandler>();
    // List order carries meaning: entry 0 belongs to option 1, entry 2 to option 3. This list
    // holds the buttons, whereas the controls list holds the markers themselves.
    for (auto* b : qualityButtons) h.QualitySettingsSprite.emplace_back(b);
    for (auto* m : controlMarkers) h.ControlsSettingsSprite.emplace_back(m);
    h.settingsparent = dialog;
    frames();
    return h;
  }
  // Which quality markers are shown, as "100", "010"...
  std::string qualityMarks() const {
    std::string s;
    for (auto* m : qualityMarkers) s += m->activeSelf() ? '1' : '0';
    return s;
  }
  std::string controlMarks() const {
    std::string s;
    for (auto* m : controlMarkers) s += m->activeSelf() ? '1' : '0';
    return s;
  }

  engine::SceneObject* dialog = nullptr;
  engine::SceneObject* qualityButtons[3] = {};
  engine::SceneObject* qualityMarkers[3] = {};
  engine::SceneObject* controlMarkers[2] = {};
};

TEST_F(SettingsDialogTest, FreshStoreMarksTheFirstOptionsAndUsesTheBestQuality) {
  // Begins at the lowest level, so reading 2 afterwards proves that the default option was
  // applied.
  e.app().setQualityLevel(0);
  start();
  EXPECT_EQ(qualityMarks(), "100");
  EXPECT_EQ(e.app().qualityLevel(), 2);
  EXPECT_EQ(e.prefs().getInt("QualitySetting"), 1);
  EXPECT_EQ(controlMarks(), "10");
  EXPECT_EQ(e.prefs().getInt("Controls"), 1);
}

TEST_F(SettingsDialogTest, StoredOptionsAreShownAndApplied) {
  e.prefs().setInt("QualitySetting", 3);
  e.prefs().setInt("Controls", 2);
  start();
  EXPECT_EQ(qualityMarks(), "001");
  EXPECT_EQ(e.app().qualityLevel(), 0);
  EXPECT_EQ(controlMarks(), "01");
}

TEST_F(SettingsDialogTest, EachQualityOptionShowsOneMarkerAndIsStored) {
  auto& h = start();
  struct Case {
    int32_t option;
    const char* marks;
    int level;
  } cases[] = {{2, "010", 1}, {3, "001", 0}, {1, "100", 2}};
  // The dialog opens on option 1, so the order 2, 3, 1 makes each case a real change.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    h.QualitySettingsFunctions(c.option);
    EXPECT_EQ(qualityMarks(), c.marks);
    EXPECT_EQ(e.app().qualityLevel(), c.level);
    EXPECT_EQ(e.prefs().getInt("QualitySetting"), c.option);
  }
}

TEST_F(SettingsDialogTest, UnknownQualityFallsBackToTheMiddleLevelOnly) {
  e.prefs().setInt("QualitySetting", 3);
  auto& h = start();
  // Option 7 has no engine level, so level 1 is used, while the marker and the pref keep the
  // stored option 3.
  h.QualitySettingsFunctions(7);
  EXPECT_EQ(e.app().qualityLevel(), 1);
  EXPECT_EQ(qualityMarks(), "001");
  EXPECT_EQ(e.prefs().getInt("QualitySetting"), 3);
}

TEST_F(SettingsDialogTest, StoredOptionThreeThenThePressGoesToTwoNotOne) {
  e.prefs().setInt("QualitySetting", 3);
  auto& h = start();
  // Three presses from the stored 3 give 2, 3 and 2 again, so option 1 is not reached by cycling.
  h.QualitySettingsWrapper();
  EXPECT_EQ(h.QualitySettingsVal, 2);
  EXPECT_EQ(qualityMarks(), "010");
  EXPECT_EQ(e.app().qualityLevel(), 1);
  h.QualitySettingsWrapper();
  EXPECT_EQ(e.prefs().getInt("QualitySetting"), 3);
  h.QualitySettingsWrapper();
  EXPECT_EQ(e.prefs().getInt("QualitySetting"), 2);
}

TEST_F(SettingsDialogTest, ControlsButtonSwapsTheMarkersAndStoresTheOption) {
  auto& h = start();
  h.ControlsSettingsWrapper();
  EXPECT_EQ(controlMarks(), "01");
  EXPECT_EQ(e.prefs().getInt("Controls"), 2);
  h.ControlsSettingsWrapper();
  EXPECT_EQ(controlMarks(), "10");
  EXPECT_EQ(e.prefs().getInt("Controls"), 1);
  EXPECT_TRUE(engine::VehicleControls::useSteeringWheel) << "options 1 and 2 leave the steering wheel setting alone";
}

TEST_F(SettingsDialogTest, UnknownControlsOnlySwitchOffTheSteeringWheel) {
  auto& h = start();
  // Option 0 touches only the steering wheel flag; the marker and the pref still show option 1
  // from the start.
  h.ControlsSettingsFunctions(0);
  EXPECT_FALSE(engine::VehicleControls::useSteeringWheel);
  EXPECT_EQ(controlMarks(), "10");
  EXPECT_EQ(e.prefs().getInt("Controls"), 1);
}

TEST_F(SettingsDialogTest, VehicleControlsChoiceIsStoredAsGiven) {
  auto& h = start();
  h.SelectCarControls(1);
  // The default of -1 tells a missing key from a stored 0, which matters for the second choice.
  EXPECT_EQ(e.prefs().getInt("CarControls", -1), 1);
  h.SelectCarControls(0);
  EXPECT_EQ(e.prefs().getInt("CarControls", -1), 0);
}

TEST_F(SettingsDialogTest, BothCloseButtonsHideTheDialog) {
  auto& h = start();
  h.CloseSettingsDialogue();
  EXPECT_FALSE(dialog->activeSelf());
  // Shown again so that the second button has something to close.
  dialog->setActive(true);
  h.CloseDialogue();
  EXPECT_FALSE(dialog->activeSelf());
}

TEST_F(SettingsDialogTest, MissingMarkersAreReportedAndTheRestStillApplies) {
  // Does not use start(), which would fill both lists completely.
  auto& h = dialog->addComponent<MainmenuSettingsHandler>();
  h.QualitySettingsSprite = {qualityButtons[0], nullptr};  // third entry absent too
  h.ControlsSettingsSprite = {controlMarkers[0]};
  frames();
  // The entry for option 2 is null, so no marker can be shown for it, yet level 1 is applied, 2 is
  // stored and the marker of option 1 is hidden.
  h.QualitySettingsFunctions(2);
  EXPECT_EQ(e.app().qualityLevel(), 1);
  EXPECT_EQ(e.prefs().getInt("QualitySetting"), 2);
  EXPECT_FALSE(qualityMarkers[0]->activeSelf());
  // Option 2 needs a second entry, but this list has only one.
  h.ControlsSettingsFunctions(2);
  EXPECT_EQ(e.prefs().getInt("Controls"), 2);
  EXPECT_GT(errorCount(), 0u);
}

}  // namespace
}  // namespace offroad
