#include "gameplay/countdown/increase_timer.h"

#include <gtest/gtest.h>

#include "gameplay/triggers/detect_the_carand_btn.h"
#include "gameplay/triggers/level_completeon_trigger.h"
#include "platform/character/walking_character.h"
#include "support/level_scene.h"

namespace offroad {
namespace {

class PickupTest : public testing::LevelSceneTest {
 protected:
  void SetUp() override {
    build({120, 120, 120});
    setUp();
  }
  engine::SceneObject& tagged(const char* tag) {
    engine::SceneObject& o = makeObject(std::string("Tagged ") + tag);
    o.setTag(tag);
    return o;
  }
  // The player's collider on a walking character, as the on-foot rig carries it.
  engine::SceneObject& walkersCollider() {
    engine::SceneObject& person = makeObject("Person");
    person.addComponent<engine::WalkingCharacter>();
    engine::SceneObject& collider = tagged("PlayerCollider");
    collider.setParent(&person);
    return collider;
  }
};

TEST_F(PickupTest, TimeBonusIsUsedUpByTheFirstObjectWhateverItIs) {
  auto& wrong = makeObject("Bonus1").addComponent<IncreaseTimer>();
  wrong.TimetoIncrease = 20;
  auto& right = makeObject("Bonus2").addComponent<IncreaseTimer>();
  right.TimetoIncrease = 20;
  runFrames(1);
  wrong.handleEntered(tagged("Untagged"));
  EXPECT_FALSE(wrong.object().activeSelf());
  EXPECT_FLOAT_EQ(controller->levelInfo[0].levelTime, 120);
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
  engine::SceneObject& walker = walkersCollider();
  spot.handleEntered(walker);
  EXPECT_TRUE(button.activeSelf());
  spot.handleLeft(tagged("PlayerCar"));
  EXPECT_TRUE(button.activeSelf());
  spot.handleLeft(walker);
  EXPECT_FALSE(button.activeSelf());
}

// The vehicle carries the player's collider tag too; driven back to the spot it must not
// be offered the switch, which would set the level up again with a full countdown.
TEST_F(PickupTest, GetInSpotAnswersToTheWalkerOnlyAndIsSpentOnceIn) {
  engine::SceneObject& button = makeObject("GetIn");
  auto& spot = makeObject("Spot").addComponent<DetectTheCarandBtn>();
  spot.GoInsidertheCarBtn = &button;
  runFrames(1);
  spot.handleEntered(tagged("PlayerCollider"));  // the vehicle's collider
  EXPECT_FALSE(button.activeSelf());

  engine::SceneObject& walker = walkersCollider();
  spot.handleEntered(walker);
  ASSERT_TRUE(button.activeSelf());
  spot.spend();
  EXPECT_FALSE(button.activeSelf());
  spot.handleLeft(walker);
  spot.handleEntered(walker);
  EXPECT_FALSE(button.activeSelf());
}

}  // namespace
}  // namespace offroad
