/*
 * Checks an animal that walks a path until the vehicle hits it. The fixture gives it a path
 * follower, an animator and the script, plus a car with a rigid body, and runs some frames so that
 * it is under way. Tests pass impacts straight to handleImpact() and check that the walk ends, the
 * isDead flag is set, the car halts and the level fails two seconds later.
 */
#include "gameplay/triggers/sheep_script.h"

#include <gtest/gtest.h>

#include "platform/path/path_follower.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/animator.h"
#include "support/level_scene.h"

namespace offroad {
namespace {

using Outcome = GameController::Outcome;

class SheepTest : public testing::LevelSceneTest {
 protected:
  void SetUp() override {
    engine().addSubsystem(std::make_unique<engine::PhysicsWorld>(engine()));
    build();
    setUp();
    engine::SceneObject& o = makeObject("Sheep");
    path = &o.addComponent<engine::PathFollower>();
    path->waypoints = {{0, 0, 0}, {10, 0, 0}};
    path->speed = 1;
    animator = &o.addComponent<engine::Animator>();
    animator->addState("Walk", engine::AnimationClip::idle());
    // The hit is shown through this flag, so the animator must know it before an impact.
    animator->addBool("isDead");
    sheep = &o.addComponent<sheepScript>();
    car = &makeObject("Car");
    car->setTag("PlayerCar");
    carBody = &car->addComponent<engine::RigidBody>();
    car->addComponent<engine::BoxCollider>();
    // There is no ground in this scene; without this the car would gather falling speed while
    // frames run.
    carBody->setUseGravity(false);
    runFrames(30);
  }
  engine::PathFollower* path = nullptr;
  engine::Animator* animator = nullptr;
  sheepScript* sheep = nullptr;
  engine::SceneObject* car = nullptr;
  engine::RigidBody* carBody = nullptr;
};

TEST_F(SheepTest, HitByTheVehicleItStopsForGoodAndFailsTwoSecondsLater) {
  // Guards the test: stopping proves something only if the animal was walking before.
  ASSERT_TRUE(path->isMoving());
  carBody->setVelocity({5, 0, 0});
  sheep->handleImpact(*car, carBody);
  EXPECT_TRUE(path->stoppedForGood());
  EXPECT_TRUE(animator->getBool("isDead"));
  EXPECT_NEAR(glm::length(carBody->velocity()), 0, 1e-4);
  // Taken right after the hit and compared exactly later, so even a small drift would show.
  engine::Vec3 at = sheep->object().transform().position();
  runSeconds(1.9);
  EXPECT_EQ(controller->outcome(), Outcome::None);
  EXPECT_EQ(sheep->object().transform().position(), at) << "the animal stands still";
  // 1.9 s and 2.1 s bracket the two-second delay.
  runSeconds(0.2);
  EXPECT_EQ(controller->outcome(), Outcome::Failed);
}

TEST_F(SheepTest, LaterImpactsAndBodilessObjectsSkipTheStepsTheyCannotDo) {
  sheep->handleImpact(*car, carBody);
  // The follower is gone from its reference now, and this object has no rigid body.
  engine::SceneObject& bodyless = makeObject("Bodyless");
  bodyless.setTag("PlayerCar");
  // With a null body there is no speed to take away, and the call must get past that step.
  sheep->handleImpact(bodyless, nullptr);
  // Now the follower is really destroyed, and the third impact has to cope without it.
  world().destroyImmediate(*path);
  sheep->handleImpact(*car, carBody);
  // No frames ran between the three impacts, so 2.1 s is counted from the first as well as from
  // the last.
  runSeconds(2.1);
  EXPECT_EQ(controller->outcome(), Outcome::Failed);
}

TEST_F(SheepTest, OtherObjectsDoNotDisturbIt) {
  engine::SceneObject& rock = makeObject("Rock");
  // The rock carries no vehicle tag, so neither the walk, the flag nor a pending GameOver may
  // change.
  sheep->handleImpact(rock, nullptr);
  EXPECT_TRUE(path->isMoving());
  EXPECT_FALSE(animator->getBool("isDead"));
  EXPECT_FALSE(sheep->isInvoking("GameOver"));
}

}  // namespace
}  // namespace offroad
