/*
 * Covers the change from walking to driving that SitInCarButtonPressed begins. A press hides some
 * objects at once and starts the blackout, and the real switch of controls, cameras, level and
 * countdown follows 1.8 s later. The tests therefore look shortly before and after that moment, or
 * far enough beyond it to read the countdown. The fixture fills in the controller between build()
 * and setUp(), because the set-up acts on those fields.
 */
#include <gtest/gtest.h>

#include "flow/fade_inand_fade_out.h"
#include "gameplay/controller/game_controller.h"
#include "platform/render/camera.h"
#include "platform/ui/widgets.h"
#include "support/level_scene.h"

namespace offroad {
namespace {

class GetInTest : public testing::LevelSceneTest {
 protected:
  // build() has to come first because it provides the controller, and setUp() last so that it sees
  // the complete level and the chosen mode.
  void start(bool freeMode) {
    build();
    controller->levelInfo[0].IsCharStartheGame = true;
    marker = &makeObject("WalkMarker");
    // The null entry stands for an unassigned slot: hiding the list has to step over it and still
    // reach the marker.
    controller->levelInfo[0].objectsToDisable = {marker, nullptr};
    engine::SceneObject& fader = makeObject("Fade");
    blackout = &makeObject("Blackout", false);
    blackout->addComponent<engine::Image>();
    auto& fade = fader.addComponent<FadeInandFadeOut>();
    fade.BlackoutImage = blackout;
    controller->FadeinFadeOutScript = &fade;
    controller->GoinsideTheCarBtn = &makeObject("GetIn");
    vehicleButtons = &makeObject("VehicleButtons");
    countdown = &makeObject("Countdown");
    controller->vehicleInterface = {vehicleButtons, countdown};
    controller->vehicleCamera = &controller->VehicleCameraObject.get()->addComponent<engine::Camera>();
    // Written only for free mode; otherwise the preference stays unset and the level is played
    // normally.
    if (freeMode) prefs().setInt("FreeMode", 1);
    setUp();
  }
  engine::SceneObject* marker = nullptr;
  engine::SceneObject* blackout = nullptr;
  engine::SceneObject* vehicleButtons = nullptr;
  engine::SceneObject* countdown = nullptr;
};

// On foot only the walking rig is live: the vehicle's buttons, its countdown and its
// chase camera (which the set-up cycles off and on) wait for the get-in.
TEST_F(GetInTest, OnFootOnlyTheWalkingControlsAndCameraAreLive) {
  start(false);
  runSeconds(1);  // past the chase camera's cycle
  EXPECT_TRUE(characterCanvas->activeSelf());
  EXPECT_TRUE(controller->PlayerCamera.get()->activeSelf());
  EXPECT_FALSE(controller->VehicleCameraObject.get()->activeSelf()) << "one camera draws to the screen";
  EXPECT_FALSE(vehicleCanvas->activeSelf());
  EXPECT_FALSE(vehicleButtons->activeSelf());
  EXPECT_FALSE(countdown->activeSelf());
  controller->SitInCarButtonPressed();
  // Past the switch at 1.8 s, after which the two cameras and the two sets of controls have traded
  // places.
  runSeconds(2);
  EXPECT_TRUE(controller->VehicleCameraObject.get()->activeSelf());
  EXPECT_FALSE(controller->PlayerCamera.get()->activeSelf());
  EXPECT_TRUE(vehicleButtons->activeSelf());
  EXPECT_TRUE(countdown->activeSelf());
}

// Getting in sets the level up and starts its countdown; a second press (the button
// reached again, or pressed twice behind the blackout) must not do it again.
TEST_F(GetInTest, TheSwitchHappensOnce) {
  start(false);
  controller->SitInCarButtonPressed();
  EXPECT_FALSE(controller->GoinsideTheCarBtn.get()->activeSelf()) << "hidden at the press";
  runSeconds(1);
  // Falls between the first press and its switch. Were it accepted, another switch would come at 1
  // + 1.8 = 2.8 s and set the level up again.
  controller->SitInCarButtonPressed();
  runSeconds(20);
  // 21 s have passed since the first press, so the countdown has run for 19.2 s and shows 19 whole
  // seconds gone. A restart at 2.8 s would leave 18.
  EXPECT_FLOAT_EQ(timer->CurrentTime, controller->levelInfo[0].levelTime - 19) << "started once, 1.8 s after the press";
  EXPECT_TRUE(logs().contains("the player is not on foot; the get-in button does nothing"));
  EXPECT_FALSE(controller->isOnFoot());
}

TEST_F(GetInTest, ALevelThatStartsInTheVehicleIgnoresTheButton) {
  // Calls build() and setUp() directly, without start(), so the level keeps its default of
  // beginning in the vehicle.
  build();
  setUp();
  runSeconds(10);
  controller->SitInCarButtonPressed();
  runSeconds(3);
  // 10 + 3 = 13 s since the set-up. A countdown restarted by the press would have lost a few
  // seconds at most.
  EXPECT_FLOAT_EQ(timer->CurrentTime, controller->levelInfo[0].levelTime - 13) << "the countdown was not restarted";
}

TEST_F(GetInTest, SwitchesToTheVehicleBehindTheBlackout) {
  start(false);
  ASSERT_TRUE(character->activeSelf());
  ASSERT_FALSE(timer->isRunning);
  controller->SitInCarButtonPressed();
  EXPECT_TRUE(blackout->activeSelf());
  EXPECT_FALSE(marker->activeSelf()) << "hidden at once";
  // 1.75 s is just before the switch and the further 0.1 s just after it, so the two groups of
  // checks pin the moment between them. Until then the character must stay, since the screen is
  // still darkening.
  runSeconds(1.75);
  EXPECT_TRUE(character->activeSelf());
  EXPECT_FALSE(timer->isRunning);
  runSeconds(0.1);
  EXPECT_FALSE(character->activeSelf());
  EXPECT_FALSE(characterCanvas->activeSelf());
  EXPECT_FALSE(controller->PlayerCamera.get()->activeSelf());
  EXPECT_FALSE(controller->GoinsideTheCarBtn.get()->activeSelf());
  EXPECT_TRUE(vehicleCanvas->activeSelf());
  EXPECT_TRUE(controller->VehicleCameraObject.get()->activeSelf());
  EXPECT_TRUE(levelRoots[0]->activeSelf());
  EXPECT_TRUE(timer->isRunning);
  // Getting in also places the vehicle at the start pose of the level, unlike in free mode.
  EXPECT_NEAR(vehicle()->transform().position().x, levelPose(0).x, 1e-4);
  runSeconds(2.5);  // the fade back ends with the blackout switched off
  EXPECT_FALSE(blackout->activeSelf());
}

TEST_F(GetInTest, FreeModeLeavesTheVehicleWhereItStandsWithoutACountdown) {
  start(true);
  // Copied before the press and compared exactly afterwards, so even a small shift of the vehicle
  // would fail the test.
  engine::Vec3 parked = vehicle()->transform().position();
  controller->SitInCarButtonPressed();
  runSeconds(2);
  EXPECT_FALSE(character->activeSelf());
  EXPECT_TRUE(vehicleCanvas->activeSelf());
  EXPECT_FALSE(timer->isRunning);
  EXPECT_EQ(vehicle()->transform().position(), parked);
  // The level's objects stay off as well: in free mode getting in changes the controls and sets up
  // no level.
  EXPECT_FALSE(levelRoots[0]->activeSelf());
}

TEST_F(GetInTest, WithoutAFaderTheSwitchStillHappens) {
  start(false);
  // Cleared after the set-up, so it is the press that finds it missing. The switch runs on its own
  // delay and does not wait for a fade to report back.
  controller->FadeinFadeOutScript = nullptr;
  controller->SitInCarButtonPressed();
  EXPECT_TRUE(logs().contains("GameController: FadeinFadeOutScript is missing"));
  runSeconds(2.1);
  EXPECT_TRUE(timer->isRunning);
}

}  // namespace
}  // namespace offroad
