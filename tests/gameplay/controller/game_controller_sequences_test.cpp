/*
 * Follows the controller's two timed sequences, the camera tour that opens a level and the end
 * scene that closes it. A tour shows its poses between fades to black and then hands over to the
 * objective, the controls card and the driving or walking controls; an end scene leads to the
 * completion screen. The tests run the clock to just before and just after a step to pin its time.
 * They also skip, pause or leave a sequence halfway, to see that no step still pending changes the
 * level afterwards.
 */
#include <gtest/gtest.h>

#include "flow/fade_inand_fade_out.h"
#include "gameplay/controller/game_controller.h"
#include "gameplay/controller/tags.h"
#include "platform/ui/widgets.h"
#include "support/level_scene.h"

namespace offroad {
namespace {

using engine::SceneObject;
using engine::Vec3;

// Level 0 of the small scene with a fader, a tour camera, the controls card, skip
// buttons and `positions` tour poses at x = 100, 200, ...
class SequencesTest : public testing::LevelSceneTest {
 protected:
  // Everything is attached before setUp(), because the tour begins there: tests find the first
  // pose and the fade already in place when this returns.
  void start(int positions, bool onFoot = false) {
    build();
    LevelInfo& level = controller->levelInfo[0];
    for (int i = 0; i < positions; ++i) {
      SceneObject& pose = makeObject("Tour" + std::to_string(i));
      pose.transform().setPosition({100.0f * static_cast<float>(i + 1), 20, 0});
      level.CameraPositions.push_back(&pose);
    }
    level.IsCharStartheGame = onFoot;
    SceneObject& fader = makeObject("Fade");
    blackout = &makeObject("Blackout", false);
    blackout->addComponent<engine::Image>();
    fade = &fader.addComponent<FadeInandFadeOut>();
    fade->BlackoutImage = blackout;
    controller->FadeinFadeOutScript = fade;
    // Created switched off, like the card and the skip buttons, so finding one active means that
    // the controller turned it on.
    controller->AnimationCamera = tourCamera = &makeObject("TourCamera", false);
    controller->CharacterController = card = &makeObject("ControlsCard", false);
    controller->TourSkipButton = &makeObject("SkipTour", false);
    controller->EndSceneSkipButton = &makeObject("SkipEnd", false);
    // Switched off for the same reason: the objective must be seen to appear through the sequence,
    // not because the scene came with it.
    controller->objectiveScreen.get()->setActive(false);
    setUp();
  }
  float cameraX() const { return tourCamera->transform().position().x; }
  // Runs frames until game time reaches `seconds` since the set-up frame.
  void runTo(double seconds) { runFrames(framesFor(seconds) - static_cast<int>(frames)); frames = framesFor(seconds); }
  // Frames run since the set-up. runTo takes absolute times and runs just the difference, so going
  // from 3.5 s to 5 s runs 90 frames. Frames run directly through runFrames are not counted here,
  // so a test that has used it should not go back to runTo.
  double frames = 0;

  SceneObject* blackout = nullptr;
  FadeInandFadeOut* fade = nullptr;
  SceneObject* tourCamera = nullptr;
  SceneObject* card = nullptr;
};

// Three poses: the tour opens on the first and visits the other two, 4 s each, then
// ends black 10 s in; the picture comes back with the objective 1 s later and the
// controls card 1 s after that.
TEST_F(SequencesTest, TourVisitsEachPoseAfterTheFirstThenOpensOnTheObjective) {
  start(3);
  EXPECT_TRUE(tourCamera->activeSelf());
  EXPECT_FLOAT_EQ(cameraX(), 100) << "opens on the first pose";
  EXPECT_TRUE(blackout->activeSelf()) << "fading to black at once";
  // Neighbouring rows bracket a step: 1.9 and 2.05 the move at 2 s, 5.9 and 6.05 the one at 6 s,
  // 9.9 and 10.05 the end of the camera, 10.9 and 11.05 the objective. The x of 300 in the later
  // rows is where the camera was left when it was switched off.
  const struct {
    double at;
    float cameraX;
    bool cameraShown, objective, card;
  } steps[] = {{1.9, 100, true, false, false},   {2.05, 200, true, false, false}, {5.9, 200, true, false, false},
               {6.05, 300, true, false, false},  {9.9, 300, true, false, false},  {10.05, 300, false, false, false},
               {10.9, 300, false, false, false}, {11.05, 300, false, true, false}, {12.05, 300, false, true, true}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.at);
    runTo(s.at);
    EXPECT_FLOAT_EQ(cameraX(), s.cameraX);
    EXPECT_EQ(tourCamera->activeSelf(), s.cameraShown);
    EXPECT_EQ(controller->objectiveScreen.get()->activeSelf(), s.objective);
    EXPECT_EQ(card->activeSelf(), s.card);
  }
  EXPECT_EQ(objectiveText->text, "Objective 0");
  // The last fade from black starts at 11 s and hides the overlay 2 s after its start, so by 13.5
  // s it must be gone.
  runTo(13.5);
  EXPECT_FALSE(blackout->activeSelf()) << "the last fade from black hides the overlay";
}

// The fade from black 2 s in schedules the overlay's hide for 4 s, the moment of the
// next fade to black: the overlay must stay up through that frame.
TEST_F(SequencesTest, HideOfOneFadeOnTheFrameOfTheNextFadeToBlackLeavesItShown) {
  start(3);
  runTo(3.5);
  ASSERT_TRUE(blackout->activeSelf()) << "fading back in from 2 s";
  // One frame beyond 4 s, so both the old hide and the new fade to black have had their turn,
  // whichever runs first.
  runTo(4.0 + 1.0 / 60.0);
  EXPECT_TRUE(blackout->activeSelf());
  // The fade to black that began at 4 s takes about 1 s, so its alpha is close to 1 by now. An
  // overlay that had been hidden and shown again would not be caught here but by the check above.
  runTo(5.0);
  EXPECT_GT(blackout->getComponent<engine::Image>()->color.a, 0.9f) << "black again";
}

TEST_F(SequencesTest, NoPositionsGoStraightToTheObjective) {
  // No frame is run after the set-up, so everything checked below has to happen inside it.
  start(0);
  EXPECT_TRUE(controller->objectiveScreen.get()->activeSelf());
  EXPECT_TRUE(card->activeSelf());
  EXPECT_FALSE(blackout->activeSelf()) << "and no fade";
  EXPECT_TRUE(vehicleCanvas->activeSelf());
  EXPECT_FALSE(controller->isTourPlaying());
}

TEST_F(SequencesTest, OnePositionGoesStraightToTheLastFade) {
  start(1);
  // With n poses the closing black comes at 4 x (n - 1) + 2 s and the picture 1 s later: 3 s for
  // one pose, 7 s for two, 11 s for three.
  runTo(2.9);
  EXPECT_FALSE(controller->objectiveScreen.get()->activeSelf());
  EXPECT_FLOAT_EQ(cameraX(), 100) << "entry 0 is never moved to";
  runTo(3.05);
  EXPECT_TRUE(controller->objectiveScreen.get()->activeSelf()) << "one position: 2 s of black, then 1 s";
}

// A paused game (0.001) stretches every wait of the tour a thousandfold.
TEST_F(SequencesTest, PauseStretchesTheTour) {
  start(2);
  runTo(1.0);
  engine().time().setTimeScale(0.001f);
  runFrames(framesFor(60));  // 0.06 s of game time
  EXPECT_FLOAT_EQ(cameraX(), 100);
  engine().time().setTimeScale(1);
  // Game time so far is 1.0 + 0.06 s, so this brings it to 1.98 s, just short of the move at 2 s.
  // The 0.05 s that follow take it over.
  runFrames(framesFor(0.92));
  EXPECT_FLOAT_EQ(cameraX(), 100) << "still 0.02 s of game time to go";
  runFrames(framesFor(0.05));
  EXPECT_FLOAT_EQ(cameraX(), 200);
}

// The player watches the tour: the countdown and the driving controls wait for its end.
TEST_F(SequencesTest, TourHoldsTheCountdownAndTheControls) {
  start(2);
  // Read before the clock moves, as the value the countdown has to hold for the whole tour.
  const float limit = controller->levelInfo[0].levelTime;
  runTo(5.5);
  EXPECT_FLOAT_EQ(timer->CurrentTime, limit);
  EXPECT_FALSE(vehicleCanvas->activeSelf());
  EXPECT_FALSE(controller->VehicleCameraObject.get()->activeSelf()) << "the chase camera stays off behind the tour";
  EXPECT_TRUE(controller->TourSkipButton.get()->activeSelf());
  runTo(7.05);  // the picture comes back 7 s in
  EXPECT_TRUE(vehicleCanvas->activeSelf());
  EXPECT_TRUE(controller->VehicleCameraObject.get()->activeSelf());
  EXPECT_FALSE(controller->TourSkipButton.get()->activeSelf());
  // 3.1 s after the controls came back, so three whole seconds have gone. Had the countdown
  // started with the level, it would have lost about ten.
  runTo(10.1);
  EXPECT_FLOAT_EQ(timer->CurrentTime, limit - 3);
}

TEST_F(SequencesTest, OnFootTheWalkWaitsForTheTourAndNoCountdownStarts) {
  start(2, true);
  // Halfway through the tour: the walking controls must be held back just as the driving ones are.
  runTo(3);
  EXPECT_FALSE(characterCanvas->activeSelf());
  EXPECT_FALSE(controller->PlayerCamera.get()->activeSelf());
  // Two poses end at 7 s here too; what opens then is the walking rig, while the vehicle's canvas
  // waits for the get-in.
  runTo(7.05);
  EXPECT_TRUE(characterCanvas->activeSelf());
  EXPECT_TRUE(controller->PlayerCamera.get()->activeSelf());
  EXPECT_FALSE(timer->isRunning) << "the countdown starts on getting in";
  EXPECT_FALSE(vehicleCanvas->activeSelf());
}

// Skipping ends the tour where it is: no later step runs, the picture is clear and the
// level opens at once.
TEST_F(SequencesTest, SkipOpensTheLevelAtOnceAndNothingOfTheTourFollows) {
  start(3);
  // The camera moved to the second pose at 2 s, so the skip comes while it stands at x = 200 and
  // the move to 300 is still pending.
  runTo(3.0);
  controller->SkipCameraAnimations();
  EXPECT_FALSE(tourCamera->activeSelf());
  EXPECT_FALSE(blackout->activeSelf());
  EXPECT_TRUE(controller->objectiveScreen.get()->activeSelf());
  EXPECT_TRUE(card->activeSelf());
  EXPECT_TRUE(vehicleCanvas->activeSelf());
  // Closed by hand, as a player would do, so that a leftover step showing it again could be
  // noticed.
  controller->objectiveScreen.get()->setActive(false);
  // An unskipped tour of three poses would have shown its last step, the card, at 12 s, so by 14 s
  // every cancelled step has had its chance to run.
  runTo(14);
  EXPECT_FLOAT_EQ(cameraX(), 200) << "the next pose is never reached";
  EXPECT_FALSE(blackout->activeSelf());
  EXPECT_FALSE(controller->objectiveScreen.get()->activeSelf()) << "the dialog is not shown a second time";
  // The countdown began with the skip at 3 s, and 14 - 3 = 11.
  EXPECT_FLOAT_EQ(timer->CurrentTime, controller->levelInfo[0].levelTime - 11);
  controller->SkipCameraAnimations();
  EXPECT_TRUE(logs().contains("no camera tour is playing"));
}

TEST_F(SequencesTest, MissingReferencesAreLoggedAndTheTourGoesOn) {
  // Built without start(), so there is neither a fader nor a tour camera, and the second pose is
  // empty too.
  build();
  SceneObject& first = makeObject("Tour0");
  // The empty entry still counts as a pose and takes its 4 s; it just gives the camera nowhere to
  // go.
  controller->levelInfo[0].CameraPositions = {&first, nullptr};
  setUp();
  runFrames(framesFor(7));
  EXPECT_TRUE(logs().contains("FadeinFadeOutScript is missing"));
  EXPECT_TRUE(logs().contains("AnimationCamera is missing"));
  EXPECT_TRUE(logs().contains("has no CameraPositions[1]"));
  EXPECT_TRUE(controller->objectiveScreen.get()->activeSelf()) << "4 + 2 + 1 s: the dialog still comes";
}

// [Section] End scenes

class EndSceneTest : public SequencesTest {
 protected:
  // Starts without a tour and then finishes the level at once, so the times in the tests below
  // count from LevelCompleted. The ending is filled in after the set-up, which works because it is
  // looked up when the level is completed.
  void finishWith(LevelEnding ending) {
    start(0);
    controller->levelInfo[0].endScene = ending;
    end = &makeObject("EndPose");
    end->transform().setPosition({7, 3, 9});
    controller->levelInfo[0].LevelEndCinematicPosition = end;
    // One stand-by car per vehicle, in the same order, because the selected vehicle's index picks
    // the car. They start hidden so that the chosen one stands out.
    for (int v = 0; v < Vehicles; ++v) controller->EndingSceneDummyCars.push_back(&makeObject("Dummy" + std::to_string(v), false));
    rig = &world().createObject("Rig", vehicle());
    rig->setTag(std::string(tags::LevelEndCinematics));
    rig->setActive(false);
    // Carries the same tag as the rig but sits one level further down, under Holder, to show how
    // deep the search goes.
    deeper = &world().createObject("Deeper", &world().createObject("Holder", vehicle()));
    deeper->setTag(std::string(tags::LevelEndCinematics));
    deeper->setActive(false);
    // Read before the finish, which pays the reward at once, so that tests can check the exact
    // gain.
    coins = prefs().getInt("TotalCoins", 0);
    controller->LevelCompleted();
  }
  SceneObject* end = nullptr;
  SceneObject* rig = nullptr;
  SceneObject* deeper = nullptr;
  int coins = 0;
};

TEST_F(EndSceneTest, OnTheVehicleShowsItsTaggedChildrenThenTheScreen) {
  finishWith(LevelEnding::Vehicle);
  EXPECT_EQ(prefs().getInt("TotalCoins", 0), coins + 250) << "the finish pays as ever";
  EXPECT_TRUE(controller->EndSceneSkipButton.get()->activeSelf());
  // The scene opens 1.5 s after the finish, and the frames run to 1.45 s and then 1.55 s.
  runFrames(framesFor(1.45));
  EXPECT_FALSE(rig->activeSelf());
  EXPECT_FALSE(completeScreen->activeSelf()) << "no screen 1.5 s after the finish";
  runFrames(framesFor(0.1));
  EXPECT_TRUE(rig->activeSelf());
  EXPECT_FALSE(deeper->activeSelf()) << "only direct children are searched";
  // Reaches 6.45 s, and the next 0.1 s gives 6.55 s: the screen comes 5 s after the scene opened,
  // at 6.5 s.
  runFrames(framesFor(4.9));
  EXPECT_FALSE(completeScreen->activeSelf());
  runFrames(framesFor(0.1));
  EXPECT_TRUE(completeScreen->activeSelf());
  EXPECT_FALSE(controller->EndSceneSkipButton.get()->activeSelf());
  EXPECT_EQ(prefs().getInt("TotalCoins", 0), coins + 250) << "nor does the end scene pay again";
}

TEST_F(EndSceneTest, OnTheSetShowsTheStandByCopyOfTheSameVehicle) {
  // Has to be stored before finishWith, whose set-up chooses the vehicle to drive.
  prefs().setInt("SelectedVehicle", 1);
  finishWith(LevelEnding::Set);
  // Kept from before the switch, so that the check concerns the vehicle that was driven to the
  // finish.
  SceneObject* driven = vehicle();
  runFrames(framesFor(1.55));
  EXPECT_FALSE(driven->activeSelf());
  EXPECT_FALSE(controller->VehicleCameraObject.get()->activeSelf());
  EXPECT_FALSE(vehicleCanvas->activeSelf());
  EXPECT_TRUE(controller->EndingSceneDummyCars[1].get()->activeSelf());
  EXPECT_FALSE(controller->EndingSceneDummyCars[0].get()->activeSelf());
  EXPECT_TRUE(controller->LevelEndScene.get()->activeSelf());
  // The set is moved to the level's end pose, so one set can serve levels that end in different
  // places.
  EXPECT_EQ(controller->LevelEndScene.get()->transform().position(), (Vec3{7, 3, 9}));
  // On the set the screen comes 4 s after the opening, at 5.5 s; these frames stop at 5.45 s.
  runFrames(framesFor(3.9));
  EXPECT_FALSE(completeScreen->activeSelf());
  runFrames(framesFor(0.1));
  EXPECT_TRUE(completeScreen->activeSelf());
}

TEST_F(EndSceneTest, SkipShowsTheScreenAtOnce) {
  finishWith(LevelEnding::Set);
  // The set has been up for half a second and the screen is still 3.5 s away, so the skip has a
  // pending call to cancel.
  runFrames(framesFor(2));
  controller->SkipEndScene();
  EXPECT_TRUE(completeScreen->activeSelf());
  EXPECT_FALSE(blackout->activeSelf());
  EXPECT_FLOAT_EQ(engine().time().timeScale(), GameController::EndedTimeScale);
  // Enough game time to pass that call even at the slowed scale.
  runFrames(framesFor(500));  // 5 s at the ended scale: the scheduled screen came and went
  EXPECT_EQ(logs().count("the completion screen stays hidden"), 0u) << "its pending call was cancelled";
}

TEST_F(EndSceneTest, LeavingDuringTheEndSceneShowsNoScreen) {
  finishWith(LevelEnding::Vehicle);
  runFrames(framesFor(3));
  controller->leaveLevel();  // the pause menu's restart while the scene plays
  // Back at normal speed, 3 + 5 = 8 s is well past the 6.5 s at which the screen would have come.
  // Showing it would also have slowed the game, which the last check rules out.
  engine().time().setTimeScale(1);
  runFrames(framesFor(5));
  EXPECT_FALSE(completeScreen->activeSelf());
  EXPECT_FLOAT_EQ(engine().time().timeScale(), 1) << "the loading bar keeps its own time";
}

// The countdown may not fail a level that was won while its end scene plays.
TEST_F(EndSceneTest, TheCountdownStopsForTheEndScene) {
  build();
  // Shorter than the 6.5 s an end scene on the vehicle needs, so a countdown left running would
  // reach zero in the middle of it. It has to be set before setUp(), which is why finishWith is
  // not used here.
  controller->levelInfo[0].levelTime = 3;
  controller->levelInfo[0].endScene = LevelEnding::Vehicle;
  setUp();
  controller->LevelCompleted();
  runFrames(framesFor(8));
  EXPECT_TRUE(completeScreen->activeSelf());
  EXPECT_FALSE(failedScreen->activeSelf());
}

}  // namespace
}  // namespace offroad
