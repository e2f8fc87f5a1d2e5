// Delayed calls on the manual clock, under the game's time scales.
#include "platform/scene/scheduler.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/scene/engine.h"
#include "support/recorder.h"
#include "support/timing_probe.h"

using engine::Engine;
using testsupport::Journal;
using testsupport::runUntil;
using Probe = testsupport::TimingProbe;

namespace {

// Each case expects frame 1 + delaySec * 60 / scale, because the delay is counted in game time
// from frame 1. At scale 0.01 a delay of 0.005 s takes 30 frames and ends in frame 31; 0.5 s takes
// 3000 and ends in frame 3001.
struct ScaleCase {
  float scale;
  double delaySec;
  uint64_t expectedFrame;  // the frame in which a call scheduled before frame 1 runs
};

class DelayUnderScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(DelayUnderScale, DelayedCallAndSequenceComeDueTogether) {
  const ScaleCase c = GetParam();
  Journal j;
  Engine e;
  auto& p = e.world().createObject("P").addComponent<Probe>(j);
  e.time().setTimeScale(c.scale);
  e.runFrame();  // the scale is in force from frame 2; schedule in frame-1 time
  j.clear();
  p.invoke(ENGINE_OP(Probe::Fire), c.delaySec);
  // The body runs up to its first wait inside this call, so begin@1 is the first entry. In the due
  // frame, the expected journal also fixes the order: the delayed call runs before the sequence
  // resumes.
  p.startSequence(p.Waiter(c.delaySec));
  runUntil(e, [&] { return j.size() >= 3; });
  const std::string f = std::to_string(c.expectedFrame);
  EXPECT_EQ(j, (Journal{"begin@1", "fire@" + f, "end@" + f}));
}

// Frame n has real time n/60; game time after frame 1 grows by scale/60 per frame.
INSTANTIATE_TEST_SUITE_P(TimeScales, DelayUnderScale,
                         ::testing::Values(ScaleCase{1.0f, 0.5, 31}, ScaleCase{0.01f, 0.005, 31},
                                           ScaleCase{0.001f, 0.0005, 31}, ScaleCase{0.01f, 0.5, 3001}));

TEST(DelayedCalls, WholeStepsEndExactlyThatManyFramesLater) {
  Journal j;
  Engine e;
  auto& p = e.world().createObject("P").addComponent<Probe>(j);
  e.runFrame();
  // Ten steps counted from frame 1 end in frame 11. Rounding in the summed game time must not push
  // the call into frame 12.
  p.invoke(ENGINE_OP(Probe::Fire), 10.0 / 60.0);
  runUntil(e, [&] { return !j.empty(); });
  EXPECT_EQ(j, (Journal{"fire@11"}));
}

TEST(DelayedCalls, ZeroDelayFromUpdateRunsNextFrameAndFromFirstFrameSameFrame) {
  Journal j;
  Engine e;
  auto& o = e.world().createObject("P");
  auto& p = o.addComponent<Probe>(j);
  auto& r = o.addComponent<testsupport::Recorder>(j, "r");
  r.recordFrames = false;
  // First-frame calls come before the delayed calls of the same frame, so a zero delay set here is
  // already due in frame 1.
  r.onFirstFrameHook = [&](testsupport::Recorder&) { p.invoke(ENGINE_OP(Probe::Fire), 0); };
  bool once = false;
  // Updates come after the frame's delayed calls, so a zero delay set here waits for frame 2. The
  // flag lets only the first update schedule Tick.
  r.onUpdateHook = [&](testsupport::Recorder&) {
    if (!once) p.invoke(ENGINE_OP(Probe::Tick), 0);
    once = true;
  };
  e.runFrame();
  e.runFrame();
  EXPECT_EQ(j, (Journal{"r:created", "r:enabled", "r:first", "fire@1", "tick@2"}));
}

TEST(DelayedCalls, RepeatingCatchesUpOnePerFrameAndCancelFromInsideStops) {
  Journal j;
  Engine e;
  auto& p = e.world().createObject("P").addComponent<Probe>(j);
  e.runFrame();
  int runs = 0;
  // Period shorter than a frame: at most once per frame.
  p.onRep = [&] {
    ++runs;
    if (runs == 5) p.cancelInvoke(ENGINE_OP(Probe::Rep));
  };
  // About 16 periods of 0.001 s fit in one frame of 1/60 s, so a further repeat is always due when
  // Rep cancels itself. The 20 frames leave room for more than five runs, and the count must still
  // stop at 5.
  p.invokeRepeating(ENGINE_OP(Probe::Rep), 0, 0.001);
  for (int i = 0; i < 20; ++i) e.runFrame();
  EXPECT_EQ(runs, 5);
  EXPECT_FALSE(p.isInvoking("Rep"));
}

// invoke() takes operations of the component's own class (or a base) only.
template <class C, class Op>
concept CanInvoke = requires(C& c, Op op) { c.invoke(op, 1.0); };
// Has a Fire method like Probe's, so the rejection below depends on the owning class and not on
// the method name.
struct Elsewhere : engine::Component {
  ENGINE_COMPONENT(Elsewhere)
 public:
  void Fire() {}
};
static_assert(CanInvoke<Probe, engine::Operation<Probe>>);
static_assert(CanInvoke<Probe, engine::Operation<engine::Component>>);
static_assert(!CanInvoke<Probe, engine::Operation<Elsewhere>>);

TEST(DelayedCalls, AnOperationIsNamedAfterItsMethodForCancelling) {
  Journal j;
  Engine e;
  auto& p = e.world().createObject("P").addComponent<Probe>(j);
  EXPECT_EQ(ENGINE_OP(Probe::Fire).name, "Fire");
  // No frame has run yet, so both delays count from game time 0: 0.05 s is three frames, hence
  // tick@3.
  p.invoke(ENGINE_OP(Probe::Fire), 0.05);
  p.invoke(ENGINE_OP(Probe::Tick), 0.05);
  EXPECT_TRUE(p.isInvoking("Fire"));
  p.cancelInvoke(ENGINE_OP(Probe::Fire));
  EXPECT_FALSE(p.isInvoking(ENGINE_OP(Probe::Fire)));
  for (int i = 0; i < 5; ++i) e.runFrame();
  EXPECT_EQ(j, (Journal{"tick@3"}));
}

TEST(DelayedCalls, SurviveDeactivationAndDropWithRemoval) {
  Journal j;
  Engine e;
  auto& o = e.world().createObject("P");
  auto& p = o.addComponent<Probe>(j);
  e.runFrame();
  // Due in frame 4, after the object was deactivated and the component disabled. It must still run
  // and leave the single journal entry.
  p.invoke(ENGINE_OP(Probe::Fire), 0.05);
  o.setActive(false);
  p.setEnabled(false);
  for (int i = 0; i < 10; ++i) e.runFrame();
  EXPECT_EQ(j.size(), 1u);
  auto& o2 = e.world().createObject("Q");
  auto& q = o2.addComponent<Probe>(j);
  q.invoke(ENGINE_OP(Probe::Fire), 0.05);
  // The object goes at the end of the next frame, before its call comes due, and takes the call
  // with it: no second entry and nothing left pending.
  e.world().destroy(o2);
  for (int i = 0; i < 10; ++i) e.runFrame();
  EXPECT_EQ(j.size(), 1u);
  EXPECT_EQ(e.scheduler().pendingCount(), 0u);
}

TEST(DelayedCalls, NoMergingAndCancelKeepsLaterSchedules) {
  Journal j;
  Engine e;
  auto& p = e.world().createObject("P").addComponent<Probe>(j);
  p.invoke(ENGINE_OP(Probe::Fire), 0.1);
  p.invoke(ENGINE_OP(Probe::Fire), 0.1);
  // Cancelling by name must drop both earlier calls but not block the one scheduled next. Dropping
  // just one would leave two entries.
  p.cancelInvoke("Fire");
  p.invoke(ENGINE_OP(Probe::Fire), 0.1);
  for (int i = 0; i < 20; ++i) e.runFrame();
  EXPECT_EQ(j.size(), 1u);
}

TEST(DelayedCalls, TimeScaleZeroFreezesGameTimeButNotFrames) {
  Journal j;
  Engine e;
  auto& p = e.world().createObject("P").addComponent<Probe>(j);
  e.time().setTimeScale(0);
  e.runFrame();
  p.invoke(ENGINE_OP(Probe::Fire), 0.01);
  // The new scale applies from frame 2, so game time stands still from there and Fire never comes
  // due. Real time goes on: 0.1 s is six frames after frame 1, which gives real@7.
  p.startSequence(p.RealWaiter(0.1));
  for (int i = 0; i < 30; ++i) e.runFrame();
  EXPECT_EQ(j, (Journal{"real@7"}));  // only the real-time wait ended
  EXPECT_EQ(e.time().frameCount(), 31u);
  EXPECT_FALSE(e.time().setTimeScale(-1));
  EXPECT_EQ(e.time().timeScale(), 0.0f);
}

}  // namespace
