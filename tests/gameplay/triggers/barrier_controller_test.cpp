/*
 * Drives a barrier through its enter and leave handlers and watches the animator change between
 * "Closed" and "Opened". A handler fires a trigger, and the animator acts on it in the next frame,
 * so a frame runs before each look at the state. Just the object tagged "PlayerCar" may move the
 * barrier.
 */
#include "gameplay/triggers/barrier_controller.h"

#include <gtest/gtest.h>

#include "platform/scene/scene_object.h"
#include "platform/ui/animator.h"
#include "support/game_fixture.h"

namespace offroad {
namespace {

class BarrierTest : public testing::GameTest {};

TEST_F(BarrierTest, OpensForTheVehicleAndClosesBehindIt) {
  engine::SceneObject& barrier = world().createObject("Barrier");
  auto& anim = barrier.addComponent<engine::Animator>();
  anim.addState("Closed", engine::AnimationClip::idle());
  anim.addState("Opened", engine::AnimationClip::idle());
  anim.addTrigger("Open");
  anim.addTrigger("Close");
  // Each trigger leads out of one state only, so the state name shows which trigger was fired.
  anim.addTriggerTransition("Closed", "Opened", "Open");
  anim.addTriggerTransition("Opened", "Closed", "Close");
  auto& c = barrier.addComponent<BarrierController>();
  c.anim = &anim;
  engine::SceneObject& car = world().createObject("Car");
  car.setTag("PlayerCar");
  engine::SceneObject& walker = world().createObject("Walker");
  walker.setTag("PlayerCollider");

  c.handleEntered(walker);
  runFrames(1);
  EXPECT_EQ(anim.currentState(), "Closed");
  c.handleEntered(car);
  runFrames(1);
  EXPECT_EQ(anim.currentState(), "Opened");
  // The walker leaves while the car is still inside, which must not close the barrier on it.
  c.handleLeft(walker);
  runFrames(1);
  EXPECT_EQ(anim.currentState(), "Opened");
  c.handleLeft(car);
  runFrames(1);
  EXPECT_EQ(anim.currentState(), "Closed");

  c.anim = nullptr;
  c.handleEntered(car);
  EXPECT_TRUE(logs().contains("BarrierController: anim is missing"));
}

}  // namespace
}  // namespace offroad
