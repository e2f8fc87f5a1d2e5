/*
 * Drives tweens through an engine on its manual clock, so expected values follow from counting
 * frames of 1/60 s. A typical test starts a tween on the fixture's image, runs some frames, then
 * reads the fill amount and the completion count. Together the tests fix where a tween starts,
 * when it arrives and completes, which clock it follows, and what killing it or removing its
 * target does.
 */
#include "platform/tween/tweens.h"

#include <gtest/gtest.h>

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/widgets.h"

namespace engine {
namespace {

class TweensTest : public ::testing::Test {
 protected:
  // The reference binds to a component the world owns, so the engine must exist first: members are
  // built in declaration order, and e stands before bar. The fill is zeroed because a tween starts
  // from the current value.
  TweensTest() : bar(e.world().createObject("Bar").addComponent<Image>()) { bar.setFillAmount(0); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) e.runFrame();
  }
  Engine e;  // manual clock, 1/60 s a frame
  Image& bar;
  int completions = 0;
};

TEST(Ease, EndpointsAndShape) {
  for (Ease ease : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad}) {
    SCOPED_TRACE(static_cast<int>(ease));
    EXPECT_FLOAT_EQ(easeValue(ease, 0), 0);
    EXPECT_FLOAT_EQ(easeValue(ease, 1), 1);
    EXPECT_FLOAT_EQ(easeValue(ease, -3), 0) << "clamped";
    EXPECT_FLOAT_EQ(easeValue(ease, 7), 1) << "clamped";
  }
  // At t = 0.5, OutQuad gives 1 - 0.5 * 0.5 = 0.75 and InQuad gives 0.5 * 0.5 = 0.25; InOutQuad
  // passes through the midpoint.
  EXPECT_FLOAT_EQ(easeValue(Ease::OutQuad, 0.5f), 0.75f);
  EXPECT_FLOAT_EQ(easeValue(Ease::InQuad, 0.5f), 0.25f);
  EXPECT_FLOAT_EQ(easeValue(Ease::InOutQuad, 0.5f), 0.5f);
}

TEST_F(TweensTest, FillArrivesExactlyAtItsTimeAndCompletesOnce) {
  Tweens::of(e).fillAmount(bar, 1, 5.0, [this] { ++completions; });
  frames(150);  // half the time: ease-out is past half the way
  EXPECT_GT(bar.fillAmount(), 0.5f);
  EXPECT_LT(bar.fillAmount(), 1.0f);
  // 5 s are 300 frames, so 150 + 149 stops one frame short and the next frame must both arrive and
  // complete.
  frames(149);
  EXPECT_LT(bar.fillAmount(), 1.0f);
  EXPECT_EQ(completions, 0);
  frames(1);
  EXPECT_EQ(bar.fillAmount(), 1.0f);
  EXPECT_EQ(completions, 1);
  frames(60);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Tweens::of(e).activeCount(), 0u);
}

TEST_F(TweensTest, StartsFromTheCurrentValue) {
  bar.setFillAmount(0.5f);
  Tweens::of(e).fillAmount(bar, 0, 1.0, {}, Ease::Linear);
  // Half of a 1 s linear tween from 0.5 to 0 leaves 0.25; a start from 0 would have stayed at 0.
  frames(30);
  EXPECT_NEAR(bar.fillAmount(), 0.25f, 1e-5f);
}

TEST_F(TweensTest, KilledBeforeArrivingNeverCompletes) {
  auto& tweens = Tweens::of(e);
  TweenId id = tweens.fillAmount(bar, 1, 2.0, [this] { ++completions; });
  frames(60);
  EXPECT_TRUE(tweens.isActive(id));
  const float halfway = bar.fillAmount();
  EXPECT_TRUE(tweens.kill(id));
  EXPECT_FALSE(tweens.isActive(id));
  frames(180);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(bar.fillAmount(), halfway) << "a killed tween stops where it is";
  EXPECT_FALSE(tweens.kill(id)) << "killing twice";
}

TEST_F(TweensTest, RunsInGameTime) {
  e.time().setTimeScale(0.5f);
  Tweens::of(e).fillAmount(bar, 1, 1.0, [this] { ++completions; });
  // At half speed 1 s of game time takes 120 frames, so 119 are too few.
  frames(119);
  EXPECT_EQ(completions, 0);
  frames(2);  // the scale change applies from the frame after it was set
  EXPECT_EQ(completions, 1);

  e.time().setTimeScale(0);
  bar.setFillAmount(0);
  Tweens::of(e).fillAmount(bar, 1, 0.1, [this] { ++completions; });
  // The first tween is already finished, so nothing but the new one could move the fill, and at
  // scale 0 it gets no time.
  frames(600);
  EXPECT_EQ(bar.fillAmount(), 0.0f);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweensTest, RealClockIgnoresTheTimeScale) {
  auto& tweens = Tweens::of(e);
  e.time().setTimeScale(0);
  tweens.fillAmount(bar, 1, 1.0, [this] { ++completions; }, Ease::Linear, TweenClock::Real);
  int delayed = 0;
  tweens.delay(&bar, 0.5, [&delayed] { ++delayed; }, TweenClock::Real);
  // 30 frames are 0.5 s of real time: the linear fill is halfway and the delay is just due.
  frames(30);
  EXPECT_NEAR(bar.fillAmount(), 0.5f, 1e-5f);
  EXPECT_EQ(delayed, 1);
  e.time().setTimeScale(0.001f);  // a slowed game does not slow it either
  frames(29);
  EXPECT_EQ(completions, 0);
  frames(1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(bar.fillAmount(), 1.0f);
}

TEST_F(TweensTest, RemovedTargetDropsTheTweenWithoutItsAction) {
  TweenId id = Tweens::of(e).fillAmount(bar, 1, 1.0, [this] { ++completions; });
  // The component is gone after this call, so bar must not be read again; only the id and the
  // count are checked.
  e.world().destroyImmediate(bar.object());
  EXPECT_FALSE(Tweens::of(e).isActive(id));
  frames(120);
  EXPECT_EQ(completions, 0);
}

TEST_F(TweensTest, CompletionMayStartAndKillTweens) {
  auto& tweens = Tweens::of(e);
  auto& other = e.world().createObject("Other").addComponent<Image>();
  other.setFillAmount(0);
  TweenId second = 0;
  TweenId doomed = tweens.fillAmount(other, 1, 10.0, [this] { completions += 100; });
  // The action changes the set of tweens while the engine is running them. It captures locals by
  // reference, so they must outlive the frames that may call it.
  tweens.fillAmount(bar, 1, 0.5, [&] {
    ++completions;
    tweens.kill(doomed);
    second = tweens.fillAmount(bar, 0, 0.5, [this] { ++completions; });
  });
  frames(30);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(tweens.isActive(second));
  // The second tween starts on frame 30 and still needs its full 30 frames, so it completes on
  // frame 60.
  frames(30);
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(bar.fillAmount(), 0.0f);
  // The total is now 660 frames, or 11 s, past the killed tween's 10 s; its action would have
  // added 100.
  frames(600);
  EXPECT_EQ(completions, 2) << "the killed tween never completes";
}

TEST_F(TweensTest, ZeroDurationArrivesNextFrame) {
  Tweens::of(e).fillAmount(bar, 0.75f, 0, [this] { ++completions; });
  EXPECT_EQ(bar.fillAmount(), 0.0f);
  frames(1);
  EXPECT_EQ(bar.fillAmount(), 0.75f);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweensTest, KillAllStopsEveryTweenOfATarget) {
  auto& tweens = Tweens::of(e);
  tweens.fillAmount(bar, 1, 1.0, [this] { ++completions; });
  // A second tween on the same image does not replace the first, hence the count of two below.
  tweens.fillAmount(bar, 0.5f, 1.0, [this] { ++completions; });
  EXPECT_EQ(tweens.killAll(bar), 2u);
  frames(120);
  EXPECT_EQ(completions, 0);
}

}  // namespace
}  // namespace engine
