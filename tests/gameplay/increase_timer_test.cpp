/*
 * Checks three trigger volumes by calling their enter and leave handlers directly with tagged
 * objects, without moving anything through the physics. The level scene supplies the controller
 * and the timer on which the time bonus and the finish act. The tag of the object decides the
 * outcome, and the volumes do not agree on it: the bonus pays for "PlayerCar", while finish and
 * get-in spot answer to "PlayerCollider".
 */
#include "gameplay/increase_timer.h"

#include <gtest/gtest.h>

#include "gameplay/detect_the_carand_btn.h"
#include "gameplay/level_completeon_trigger.h"
#include "support/level_scene.h"

namespace offroad {
namespace {

class PickupTest : public testing::LevelSceneTest {
 protected:
  // The level data has to be built before the scene is set up. The first entry's 120 seconds are
  // the basis of the bonus figures below.
  void SetUp() override {
    build({120, 120, 120});
    setUp();
  }
  engine::SceneObject& tagged(const char* tag) {
    engine::SceneObject& o = makeObject(std::string("Tagged ") + tag);
    o.setTag(tag);
    return o;
  }
};

TEST_F(PickupTest, TimeBonusIsUsedUpByTheFirstObjectWhateverItIs) {
  auto& wrong = makeObject("Bonus1").addComponent<IncreaseTimer>();
  wrong.TimetoIncrease = 20;
  auto& right = makeObject("Bonus2").addComponent<IncreaseTimer>();
  right.TimetoIncrease = 20;
  runFrames(1);
  wrong.handleEntered(tagged("Untagged"));
  // The bonus disappears although it added nothing, so a wrong object wastes it for the player.
  EXPECT_FALSE(wrong.object().activeSelf());
  EXPECT_FLOAT_EQ(controller->levelInfo[0].levelTime, 120);
  // The wait makes the two ways of adding time differ: the limit grows to 120 + 20 = 140 and the
  // clock restarts from there, where adding to the remainder would give 50.
  runSeconds(90);  // 30 s left
  right.handleEntered(tagged("PlayerCar"));
  EXPECT_FALSE(right.object().activeSelf());
  EXPECT_FLOAT_EQ(controller->levelInfo[0].levelTime, 140);
  EXPECT_FLOAT_EQ(timer->CurrentTime, 140);  // from the new limit, not 30 + 20
}

TEST_F(PickupTest, FinishVolumeCompletesForThePlayersCollider) {
  auto& finish = makeObject("Finish").addComponent<LevelCompleteonTrigger>();
  runFrames(1);
  finish.handleEntered(tagged("PlayerCar"));  // the vehicle body itself does not count
  EXPECT_EQ(controller->outcome(), GameController::Outcome::None);
  finish.handleEntered(tagged("PlayerCollider"));
  EXPECT_EQ(controller->outcome(), GameController::Outcome::Completed);
}

TEST_F(PickupTest, GetInSpotShowsTheButtonWhileThePlayerIsNear) {
  engine::SceneObject& button = makeObject("GetIn");
  auto& spot = makeObject("Spot").addComponent<DetectTheCarandBtn>();
  spot.GoInsidertheCarBtn = &button;
  runFrames(1);
  EXPECT_FALSE(button.activeSelf());
  engine::SceneObject& walker = tagged("PlayerCollider");
  spot.handleEntered(walker);
  EXPECT_TRUE(button.activeSelf());
  // An object with another tag leaves the spot, which must not hide the button while the walker is
  // still there.
  spot.handleLeft(tagged("PlayerCar"));
  EXPECT_TRUE(button.activeSelf());
  spot.handleLeft(walker);
  EXPECT_FALSE(button.activeSelf());
}

}  // namespace
}  // namespace offroad
