/*
 * Checks the animator's state machine and its clips by running frames and reading back the state
 * name and the pose of the object it animates. The fixture builds a small panel machine in which
 * triggers start the slides and the end of a clip leads back to the hidden state. Separate tests
 * cover boolean conditions on an object without a UI rectangle, and a pulse advanced by hand with
 * no engine frames.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/scene/engine.h"
#include "platform/ui/animator.h"
#include "platform/ui/widgets.h"

namespace {

using engine::AnimationClip;
using engine::Animator;

// The object and its components belong to the engine's world, so rect and anim are plain pointers
// that stay good while the panel lives. The sink is shared with the log so that tests can count
// warnings.
struct AnimatorFixture : ::testing::Test {
  engine::Engine e;
  std::shared_ptr<engine::MemorySink> sink = std::make_shared<engine::MemorySink>();
  engine::UiRect* rect = nullptr;
  Animator* anim = nullptr;

  AnimatorFixture() {
    e.log().addSink(sink);
    auto& o = e.world().createObject("Panel");
    rect = &o.addComponent<engine::UiRect>();
    anim = &o.addComponent<Animator>();
    // A settings panel: hidden, slides in on "Show", out on "Hide".
    anim->addState("Hidden", AnimationClip::fade(0, 0, 0));
    anim->addState("Shown", AnimationClip::slideIn({0, -400}, 0.3f));
    anim->addState("Leaving", AnimationClip::slideOut({0, -400}, 0.3f));
    anim->addTrigger("Show");
    anim->addTrigger("Hide");
    anim->addTriggerTransition("Hidden", "Shown", "Show");
    anim->addTriggerTransition("Shown", "Leaving", "Hide");
    // No trigger is involved here: the move to Hidden happens once the 0.3 s slide out has played
    // to its end.
    anim->addExitTransition("Leaving", "Hidden");
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) e.runFrame();
  }
};

TEST_F(AnimatorFixture, TriggersDriveTransitionsAndClipsAdvanceInGameTime) {
  frames(1);
  EXPECT_EQ(anim->currentState(), "Hidden");
  EXPECT_EQ(rect->alpha, 0);
  anim->setTrigger("Show");
  frames(1);
  EXPECT_EQ(anim->currentState(), "Shown");
  EXPECT_FALSE(anim->isTriggerSet("Show")) << "used up by the transition";
  EXPECT_LT(rect->animatedOffset.y, 0);
  frames(18);  // 0.3 s at 60 frames per second
  EXPECT_FLOAT_EQ(rect->animatedOffset.y, 0);
  anim->setTrigger("Hide");
  // The slide out takes 18 frames, so 25 leave room for the frame that takes the trigger and the
  // one that takes the exit.
  frames(25);
  EXPECT_EQ(anim->currentState(), "Hidden") << "the exit transition waits for the clip's end";
}

TEST_F(AnimatorFixture, ATriggerStaysSetUntilATransitionUsesIt) {
  frames(1);
  anim->setTrigger("Hide");  // no transition from Hidden uses it
  frames(5);
  EXPECT_EQ(anim->currentState(), "Hidden");
  EXPECT_TRUE(anim->isTriggerSet("Hide"));
  anim->setTrigger("Show");
  frames(1);
  EXPECT_EQ(anim->currentState(), "Shown");
  // Both triggers were set before the last frame, yet it stopped in Shown; the waiting Hide is
  // taken a frame later.
  frames(1);
  EXPECT_EQ(anim->currentState(), "Leaving") << "the old trigger fires as soon as it can";
}

TEST_F(AnimatorFixture, UnknownNamesAreLoggedAndIgnored) {
  frames(1);
  anim->setTrigger("Open");
  anim->setBool("isDead", true);
  frames(2);
  EXPECT_EQ(anim->currentState(), "Hidden");
  EXPECT_EQ(sink->count("animator: unknown trigger \"Open\""), 1u);
  EXPECT_EQ(sink->count("animator: unknown boolean \"isDead\""), 1u);
}

TEST_F(AnimatorFixture, StandsStillWhenGameTimeDoes) {
  frames(1);
  anim->setTrigger("Show");
  e.time().setTimeScale(0);
  // Transitions are still taken with no time passing, so Shown is entered, but its clip stays at
  // the starting offset of -400.
  frames(30);
  EXPECT_EQ(anim->currentState(), "Shown");
  EXPECT_FLOAT_EQ(rect->animatedOffset.y, -400);
  anim->useUnscaledTime = true;
  // 30 unscaled frames are 0.5 s, more than the 0.3 s slide needs, though the time scale is still
  // 0.
  frames(30);
  EXPECT_FLOAT_EQ(rect->animatedOffset.y, 0);
}

TEST(Animator, BooleansGateTransitionsOnWorldObjects) {
  engine::Engine e;
  auto& sheep = e.world().createObject("Sheep");
  auto& anim = sheep.addComponent<Animator>();
  anim.addState("Walk", AnimationClip::idle());
  anim.addState("Dead", AnimationClip::rotate({0, 0, 0}, {0, 0, 90}, 0.5f));
  anim.addBool("isDead");
  anim.addBoolTransition("", "Dead", "isDead", true);
  for (int i = 0; i < 10; ++i) e.runFrame();
  EXPECT_EQ(anim.currentState(), "Walk");
  anim.setBool("isDead", true);
  // The turn takes 30 frames and its end pose is then held. The condition remains true in Dead,
  // and entering it again would restart the time; the 40 / 60 below also shows that the entering
  // frame counts.
  for (int i = 0; i < 40; ++i) e.runFrame();
  EXPECT_EQ(anim.currentState(), "Dead");
  EXPECT_NEAR(sheep.transform().localEulerAngles().z, 90, 1e-3);
  EXPECT_NEAR(anim.stateTimeSec(), 40 / 60.0f, 1e-4) << "not restarted by the standing condition";
}

TEST(Animator, PulseSwingsBetweenRestAndPeak) {
  engine::Engine e;
  auto& o = e.world().createObject("Countdown");
  auto& r = o.addComponent<engine::UiRect>();
  auto& anim = o.addComponent<Animator>();
  anim.addState("Pulse", AnimationClip::scalePulse(1.2f, 1.0f));
  // Both start outside the possible range, so the first reading replaces them.
  float lo = 10, hi = 0;
  for (int i = 0; i < 120; ++i) {
    anim.advance(1 / 60.0f);
    lo = std::min(lo, r.scale.x);
    hi = std::max(hi, r.scale.x);
  }
  EXPECT_NEAR(lo, 1, 1e-3);
  EXPECT_NEAR(hi, 1.2f, 1e-3);
}

}  // namespace
