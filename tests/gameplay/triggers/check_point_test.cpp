/*
 * Walks three kinds of checkpoint through their chains by calling handleEntered() directly, then
 * lets real physics contacts make the same calls once. The fixture builds a level with a tagged
 * vehicle and a tagged walker, and chain() lines up three linked points with the first one active.
 * Passing a point shows the next, so the tests step through the chain in order and read the result
 * from object activity, the log and the controller's outcome. Frames run between the vehicle
 * entries because a removed point goes, and a newly shown one starts, only as frames pass.
 */
#include "gameplay/triggers/check_point.h"

#include <gtest/gtest.h>

#include "gameplay/triggers/check_point_script.h"
#include "gameplay/triggers/level_failon_ground.h"
#include "gameplay/triggers/stones_script.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "support/level_scene.h"

namespace offroad {
namespace {

using Outcome = GameController::Outcome;

// The car is handed to the vehicle and stone checkpoints and the walker to the on-foot ones; their
// tags are what sets them apart.
class CheckpointChains : public testing::LevelSceneTest {
 protected:
  void SetUp() override {
    build();
    setUp();
    car = &makeObject("Car");
    car->setTag("PlayerCar");
    walker = &makeObject("Walker");
    walker->setTag("Player");
  }
  // A chain of three objects, the first active, each with component T linked to the next.
  template <class T, class Link>
  std::vector<engine::SceneObject*> chain(Link link) {
    // Raw pointers are enough while a point is only switched off. A test that lets a point be
    // destroyed must not read its entry afterwards.
    std::vector<engine::SceneObject*> out;
    // All three objects exist before any is linked, because each link points forward to the
    // following object.
    for (int i = 0; i < 3; ++i) out.push_back(&makeObject("Point" + std::to_string(i), i == 0));
    for (int i = 0; i < 3; ++i) {
      T& c = out[static_cast<size_t>(i)]->addComponent<T>();
      // The member pointer lets one helper fill nextCheckPoint, nextChk or nextCP. Index 2 gets no
      // link, and that is what makes it the last of the chain.
      if (i < 2) c.*link = out[static_cast<size_t>(i) + 1];
    }
    // Gives the active point its first frame. Without it a checkPoint would ignore the first
    // entry.
    runFrames(1);
    return out;
  }
  engine::SceneObject* car = nullptr;
  engine::SceneObject* walker = nullptr;
};

TEST_F(CheckpointChains, VehicleChainOpensTheNextAndRemovesThePassedOne) {
  auto points = chain<checkPoint>(&checkPoint::nextCheckPoint);
  // A Ref turns false when its object is destroyed, so it can still be asked after the removal,
  // when points[0] dangles.
  engine::Ref<engine::SceneObject> first = points[0];
  points[0]->getComponent<checkPoint>()->handleEntered(*car);
  // A second collider of the vehicle in the same contact: the flag holds it back.
  points[0]->getComponent<checkPoint>()->handleEntered(*car);
  EXPECT_TRUE(points[1]->activeSelf());
  EXPECT_FALSE(points[2]->activeSelf());
  // The passed point is still there in the frame of its contact, which is why the second entry
  // above could be made; it is gone after this frame.
  runFrames(1);
  EXPECT_FALSE(first);
  runFrames(1);  // the newly shown checkpoint has had its first frame
  points[1]->getComponent<checkPoint>()->handleEntered(*car);
  // The last point was shown a moment ago by the second one and needs a first frame before it
  // takes entries.
  runFrames(1);
  points[2]->getComponent<checkPoint>()->handleEntered(*car);
  // The last one is only switched off; the level goes on.
  EXPECT_FALSE(points[2]->activeSelf());
  // Three seconds leave room for a delayed completion to show itself, and none comes.
  runSeconds(3);
  EXPECT_EQ(controller->outcome(), Outcome::None);
  // Completion is a separate public call that takes effect at once, without a frame in between.
  points[2]->getComponent<checkPoint>()->GameComplete();
  EXPECT_EQ(controller->outcome(), Outcome::Completed);
}

// The scene's event on the last gate of a run that ends there: passing it completes the
// level once, with the gate already out of play; a second collider in the same contact
// does not run it again.
TEST_F(CheckpointChains, ThePassedEventRunsOnceAfterTheGateLeavesPlay) {
  auto points = chain<checkPoint>(&checkPoint::nextCheckPoint);
  int runs = 0;
  // Starts as true so that a callback that is not run cannot pass the later check for false.
  bool activeWhenRun = true;
  points[2]->getComponent<checkPoint>()->passed = [&](checkPoint& last) {
    ++runs;
    activeWhenRun = last.object().activeSelf();
    last.GameComplete();
  };
  // Passes points 0 and 1. The frame after each entry lets the point just shown start.
  for (size_t i = 0; i < 2; ++i) {
    points[i]->getComponent<checkPoint>()->handleEntered(*car);
    runFrames(1);
  }
  // The callback sits on the last point only, so two passed gates leave the level undecided.
  EXPECT_EQ(controller->outcome(), Outcome::None);
  points[2]->getComponent<checkPoint>()->handleEntered(*car);
  points[2]->getComponent<checkPoint>()->handleEntered(*car);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(activeWhenRun);
  EXPECT_EQ(controller->outcome(), Outcome::Completed);
}

TEST_F(CheckpointChains, VehicleCheckpointIgnoresEntriesBeforeItsFirstFrame) {
  engine::SceneObject& point = makeObject("Early");
  // No frame has run since the component was added, so the entry below comes too early and the
  // point must stay active.
  auto& c = point.addComponent<checkPoint>();
  c.handleEntered(*car);
  EXPECT_TRUE(point.activeSelf());
}

TEST_F(CheckpointChains, OnFootChainOpensTheNextAndLogsTheLast) {
  auto points = chain<CheckPointScript>(&CheckPointScript::nextChk);
  // Unlike the vehicle chain, this one runs no frames between entries: a point that was just shown
  // takes the walker at once, and passed points are hidden rather than destroyed.
  points[0]->getComponent<CheckPointScript>()->handleEntered(*walker);
  EXPECT_FALSE(points[0]->activeSelf());
  EXPECT_TRUE(points[1]->activeSelf());
  points[1]->getComponent<CheckPointScript>()->handleEntered(*walker);
  // Point 1 still has a next one, so the message must wait for point 2.
  EXPECT_FALSE(logs().contains("This is your last checkpoint!"));
  points[2]->getComponent<CheckPointScript>()->handleEntered(*walker);
  EXPECT_TRUE(logs().contains("This is your last checkpoint!"));
  EXPECT_FALSE(points[2]->activeSelf());
  EXPECT_EQ(controller->outcome(), Outcome::None);
}

TEST_F(CheckpointChains, OnFootNextRemovedMeanwhileCountsAsTheLast) {
  auto points = chain<CheckPointScript>(&CheckPointScript::nextChk);
  // Destroys the middle point at once, which leaves the first point with a link to nothing instead
  // of an unset one.
  world().destroyImmediate(*points[1]);
  points[0]->getComponent<CheckPointScript>()->handleEntered(*walker);
  EXPECT_TRUE(logs().contains("This is your last checkpoint!"));
}

TEST_F(CheckpointChains, StonesDropAndTheLastCompletesOneSecondLater) {
  auto points = chain<StonesScript>(&StonesScript::nextCP);
  std::vector<engine::SceneObject*> stones;
  for (int i = 0; i < 3; ++i) {
    // Each stone starts inactive, so finding it active later shows that its own checkpoint dropped
    // it.
    stones.push_back(&makeObject("Stone" + std::to_string(i), false));
    points[static_cast<size_t>(i)]->getComponent<StonesScript>()->stones = {stones.back()};
  }
  engine::Ref<engine::SceneObject> first = points[0];
  points[0]->getComponent<StonesScript>()->handleEntered(*car);
  points[0]->getComponent<StonesScript>()->handleEntered(*car);  // one-shot
  EXPECT_TRUE(stones[0]->activeSelf());
  EXPECT_TRUE(points[1]->activeSelf());
  // Only the last point of the chain schedules gameComplete; this one has a next.
  EXPECT_FALSE(points[0]->getComponent<StonesScript>()->isInvoking("gameComplete"));
  // Lets the passed point be removed and the following one start before it is entered.
  runFrames(2);
  EXPECT_FALSE(first);
  points[1]->getComponent<StonesScript>()->handleEntered(*car);
  runFrames(2);
  points[2]->getComponent<StonesScript>()->handleEntered(*car);
  EXPECT_TRUE(stones[2]->activeSelf());
  EXPECT_FALSE(points[2]->activeSelf());
  // The completion is a delayed call on the switched-off object: it still runs.
  runSeconds(0.9);
  // The checks at 0.9 s and at 0.9 + 0.2 = 1.1 s bracket the one-second delay.
  EXPECT_EQ(controller->outcome(), Outcome::None);
  runSeconds(0.2);
  EXPECT_EQ(controller->outcome(), Outcome::Completed);
}

TEST_F(CheckpointChains, StoneReferencesThatAreGoneAreSkipped) {
  engine::SceneObject& point = makeObject("Last");
  auto& c = point.addComponent<StonesScript>();
  engine::SceneObject& stone = makeObject("Stone", false);
  // Covers both ways a reference can be empty: the first stone is destroyed below, the second was
  // null from the start. Neither may stop the completion.
  c.stones = {&stone, nullptr};
  world().destroyImmediate(stone);
  runFrames(1);
  c.handleEntered(*car);
  runSeconds(1.1);
  EXPECT_EQ(controller->outcome(), Outcome::Completed);
}

// The physics world's contacts reach the handlers: a vehicle body falls through a
// checkpoint volume onto ground that fails the level on impact.
TEST(MissionContacts, TriggerAndImpactCallsReachTheHandlers) {
  // Deriving from the fixture inside a plain TEST gives access to its protected helpers.
  // TestBody() is pure virtual in the test base, so it needs a body before the struct can be
  // created.
  struct Scene : testing::LevelSceneTest {
    void TestBody() override {}
    void run() {
      // The physics world is added before any collider or body is made.
      engine().addSubsystem(std::make_unique<engine::PhysicsWorld>(engine()));
      build();
      setUp();
      engine::SceneObject& gate = makeObject("Gate");
      gate.transform().setPosition({0, 5, 0});
      // As a trigger the volume reports the contact but does not hold the car up, so the fall from
      // height 8 goes on through height 5 to the floor.
      gate.addComponent<engine::BoxCollider>(engine::Vec3{6, 1, 6}).setTrigger(true);
      gate.addComponent<checkPoint>();
      engine::SceneObject& ground = makeObject("Floor");
      ground.setTag("Ground");
      ground.addComponent<engine::BoxCollider>(engine::Vec3{20, 1, 20});
      engine::SceneObject& car = makeObject("Car");
      car.setTag("PlayerCar");
      car.transform().setPosition({0, 8, 0});
      car.addComponent<engine::RigidBody>();
      car.addComponent<engine::BoxCollider>(engine::Vec3{1, 1, 1});
      car.addComponent<LevelFailonGround>();
      // The limit of 600 makes a lost contact fail the test instead of looping on. ASSERT_TRUE
      // leaves run() only, which works because run() returns void.
      ASSERT_TRUE(runUntil([&] { return controller->outcome() != GameController::Outcome::None; }, 600));
      // The gate has no next checkpoint, so passing it switches it off. That it is hidden proves
      // the trigger call arrived as well as the impact.
      EXPECT_FALSE(gate.activeSelf());
      EXPECT_EQ(controller->outcome(), GameController::Outcome::Failed);
      EXPECT_TRUE(logs().contains("Level Is failed after collision"));
    }
  } scene;
  scene.run();
}

}  // namespace
}  // namespace offroad
