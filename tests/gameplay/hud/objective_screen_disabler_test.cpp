// The objective dialog's start button.
#include "gameplay/hud/objective_screen_disabler.h"

#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace offroad {
namespace {

using ObjectiveScreenDisablerTest = testing::GameTest;

TEST_F(ObjectiveScreenDisablerTest, StartButtonHidesTheDialog) {
  auto& dialog = world().createObject("ObjectiveDialog");
  auto& disabler = world().createObject("Hud").addComponent<ObjectiveScreenDisabler>();
  disabler.ObjectiveScreen = &dialog;
  // The dialog is active from its creation, so a component that touched it in its first frame
  // would be caught by the next check.
  runFrames(1);
  EXPECT_TRUE(dialog.activeSelf()) << "the dialog is shown by the level start, not by this component";
  disabler.OnStartButtonClicked();
  EXPECT_FALSE(dialog.activeSelf());
}

TEST_F(ObjectiveScreenDisablerTest, MissingDialogIsReportedAndSkipped) {
  auto& disabler = world().createObject("Hud").addComponent<ObjectiveScreenDisabler>();
  // Called with no dialog assigned and before a frame has run. The handler must cope with both and
  // report the missing dialog.
  disabler.OnStartButtonClicked();
  EXPECT_TRUE(logs().contains("ObjectiveScreenDisabler: ObjectiveScreen is missing"));
}

}  // namespace
}  // namespace offroad
