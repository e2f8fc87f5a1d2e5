/*
 * Checks the switch from walking to driving that the get-in button starts. Pressing it raises a
 * blackout, and the character, canvases, cameras and countdown change over while the screen is
 * covered; then the picture fades back. In free mode the countdown and the move to the level's
 * start are left out, and without a fader the switch goes ahead after a logged message.
 */
#include <gtest/gtest.h>

#include "flow/fade_inand_fade_out.h"
#include "gameplay/game_controller.h"
#include "platform/ui/widgets.h"
#include "support/level_scene.h"

namespace offroad {
namespace {

class GetInTest : public testing::LevelSceneTest {
 protected:
  // The level is marked to begin on foot and the fade is wired up before setUp, so the level comes
  // up with the character active and the countdown idle.
  void start(bool freeMode) {
    build();
    controller->levelInfo[0].IsCharStartheGame = true;
    marker = &makeObject("WalkMarker");
    // The null entry has to be skipped when the listed objects are hidden.
    controller->levelInfo[0].objectsToDisable = {marker, nullptr};
    engine::SceneObject& fader = makeObject("Fade");
    blackout = &makeObject("Blackout", false);
    blackout->addComponent<engine::Image>();
    auto& fade = fader.addComponent<FadeInandFadeOut>();
    fade.BlackoutImage = blackout;
    controller->FadeinFadeOutScript = &fade;
    controller->GoinsideTheCarBtn = &makeObject("GetIn");
    if (freeMode) prefs().setInt("FreeMode", 1);
    setUp();
  }
  engine::SceneObject* marker = nullptr;
  engine::SceneObject* blackout = nullptr;
};

TEST_F(GetInTest, SwitchesToTheVehicleBehindTheBlackout) {
  start(false);
  ASSERT_TRUE(character->activeSelf());
  ASSERT_FALSE(timer->isRunning);
  controller->SitInCarButtonPressed();
  EXPECT_TRUE(blackout->activeSelf());
  EXPECT_FALSE(marker->activeSelf()) << "hidden at once";
  // The change-over falls between 1.75 and 1.85 s after the press: the character is still active
  // here and gone a tenth of a second later.
  runSeconds(1.75);
  EXPECT_TRUE(character->activeSelf());
  EXPECT_FALSE(timer->isRunning);
  runSeconds(0.1);
  EXPECT_FALSE(character->activeSelf());
  EXPECT_FALSE(characterCanvas->activeSelf());
  EXPECT_FALSE(controller->PlayerCamera->activeSelf());
  EXPECT_FALSE(controller->GoinsideTheCarBtn->activeSelf());
  EXPECT_TRUE(vehicleCanvas->activeSelf());
  EXPECT_TRUE(controller->VehicleCameraObject->activeSelf());
  EXPECT_TRUE(levelRoots[0]->activeSelf());
  EXPECT_TRUE(timer->isRunning);
  EXPECT_NEAR(vehicle()->transform().position().x, levelPose(0).x, 1e-4);
  runSeconds(2.5);  // the fade back ends with the blackout switched off
  EXPECT_FALSE(blackout->activeSelf());
}

TEST_F(GetInTest, FreeModeLeavesTheVehicleWhereItStandsWithoutACountdown) {
  start(true);
  engine::Vec3 parked = vehicle()->transform().position();
  controller->SitInCarButtonPressed();
  runSeconds(2);
  EXPECT_FALSE(character->activeSelf());
  EXPECT_TRUE(vehicleCanvas->activeSelf());
  EXPECT_FALSE(timer->isRunning);
  EXPECT_EQ(vehicle()->transform().position(), parked);
  EXPECT_FALSE(levelRoots[0]->activeSelf());
}

TEST_F(GetInTest, WithoutAFaderTheSwitchStillHappens) {
  start(false);
  // Removed only after setting up; the switch still has to come within 2.1 s of the press.
  controller->FadeinFadeOutScript = nullptr;
  controller->SitInCarButtonPressed();
  EXPECT_TRUE(logs().contains("GameController: FadeinFadeOutScript is missing"));
  runSeconds(2.1);
  EXPECT_TRUE(timer->isRunning);
}

}  // namespace
}  // namespace offroad
