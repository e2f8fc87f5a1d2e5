// Delayed calls and timed sequences on the manual clock, under the game's time scales.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <thread>

#include "platform/scene/engine.h"
#include "support/recorder.h"

using engine::Engine;
using engine::Sequence;
using engine::Time;
using engine::WaitFrames;
using engine::WaitRealSeconds;
using engine::WaitSeconds;
using testsupport::Journal;

namespace {

// Journals what ran together with the frame count at that moment, so a test can compare order and
// timing in one list.
class Probe : public engine::Component {
  ENGINE_COMPONENT(Probe)
 public:
  explicit Probe(Journal& j) : m_j(j) {}
  void Fire() { m_j.push_back("fire@" + std::to_string(engine().time().frameCount())); }
  // A second operation with its own name, so tests can check that cancelling Fire leaves other
  // pending calls alone.
  void Tick() { m_j.push_back("tick@" + std::to_string(engine().time().frameCount())); }
  // Must be set before Rep runs, because calling an empty std::function throws
  // std::bad_function_call.
  std::function<void()> onRep;
  void Rep() { onRep(); }
  // The begin entry stands before the first wait, so it is written during startSequence; the end
  // entry gets the frame in which the game-time wait ended.
  Sequence Waiter(double gameSec) {
    m_j.push_back("begin@" + std::to_string(engine().time().frameCount()));
    co_await WaitSeconds{gameSec};
    m_j.push_back("end@" + std::to_string(engine().time().frameCount()));
  }
  // Waits on real time, so it also ends while the time scale is 0.
  Sequence RealWaiter(double sec) {
    co_await WaitRealSeconds{sec};
    m_j.push_back("real@" + std::to_string(engine().time().frameCount()));
  }
  // There is a wait after the last entry too. Started in frame 1, it writes f2 in frame 3 and
  // finishes in frame 4, so the sequence still counts as running in between.
  Sequence Frames() {
    for (int i = 0; i < 3; ++i) {
      m_j.push_back("f" + std::to_string(i) + "@" + std::to_string(engine().time().frameCount()));
      co_await WaitFrames{1};
    }
  }
  Sequence SelfStopper() {
    m_j.push_back("step1");
    co_await WaitFrames{1};
    object().setActive(false);  // stops this sequence at its next wait
    m_j.push_back("step2 runs on");
    co_await WaitFrames{1};
    m_j.push_back("never");
  }

 private:
  // Not owned. Tests declare the journal before the engine, so it is destroyed after the engine
  // and the components that refer to it.
  Journal& m_j;
};

// Runs frames until `done` or a bound; fails the test if the bound is hit.
template <class Pred>
int runUntil(Engine& e, Pred done, int limit = 100000) {
  int n = 0;
  // The condition is checked before each frame, so no frame runs if it already holds.
  while (!done() && n < limit) {
    e.runFrame();
    ++n;
  }
  // Reaching the condition on exactly the last allowed frame fails as well, because n then equals
  // limit.
  EXPECT_LT(n, limit) << "frame limit hit";
  return n;
}

// The expected frame is 1 + delaySec * 60 / scale. At scale 0.001 a delay of 0.0005 s is 30
// frames, so the call runs in frame 31.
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
  // Both use the same delay from the same frame, so they must come due together, however small the
  // scale makes each step of game time.
  p.invoke(ENGINE_OP(Probe::Fire), c.delaySec);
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
  // Written as a fraction so that the delay is a whole number of frames. The due check has to
  // absorb rounding, or the call would slip to frame 12.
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
  // Keeps the per-frame entries out of the journal; created, enabled and first are still recorded.
  r.recordFrames = false;
  // Runs before the delayed calls of frame 1, so Fire still gets its turn in that frame.
  r.onFirstFrameHook = [&](testsupport::Recorder&) { p.invoke(ENGINE_OP(Probe::Fire), 0); };
  bool once = false;
  // Runs after the delayed calls of frame 1, so Tick has to wait for those of frame 2.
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
    // Cancels from within the call itself. The repeat must not be scheduled again once Rep
    // returns.
    if (runs == 5) p.cancelInvoke(ENGINE_OP(Probe::Rep));
  };
  p.invokeRepeating(ENGINE_OP(Probe::Rep), 0, 0.001);
  for (int i = 0; i < 20; ++i) e.runFrame();
  EXPECT_EQ(runs, 5);
  EXPECT_FALSE(p.isInvoking("Rep"));
}

// invoke() takes operations of the component's own class (or a base) only.
template <class C, class Op>
concept CanInvoke = requires(C& c, Op op) { c.invoke(op, 1.0); };
// Not related to Probe except through engine::Component. The matching method name shows that only
// the class decides whether invoke accepts an operation.
struct Elsewhere : engine::Component {
  ENGINE_COMPONENT(Elsewhere)
 public:
  void Fire() {}
};
static_assert(CanInvoke<Probe, engine::Operation<Probe>>);
// An operation of a base class is accepted, since every Probe is also a Component.
static_assert(CanInvoke<Probe, engine::Operation<engine::Component>>);
static_assert(!CanInvoke<Probe, engine::Operation<Elsewhere>>);

TEST(DelayedCalls, AnOperationIsNamedAfterItsMethodForCancelling) {
  Journal j;
  Engine e;
  auto& p = e.world().createObject("P").addComponent<Probe>(j);
  EXPECT_EQ(ENGINE_OP(Probe::Fire).name, "Fire");
  p.invoke(ENGINE_OP(Probe::Fire), 0.05);
  p.invoke(ENGINE_OP(Probe::Tick), 0.05);
  EXPECT_TRUE(p.isInvoking("Fire"));
  // Only the call with this name goes. Tick, set with the same delay from game time 0, still runs
  // three frames later in frame 3.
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
  // Three frames after frame 1, so it comes due in frame 4, when the object is already inactive
  // and the component disabled.
  p.invoke(ENGINE_OP(Probe::Fire), 0.05);
  o.setActive(false);
  p.setEnabled(false);
  for (int i = 0; i < 10; ++i) e.runFrame();
  EXPECT_EQ(j.size(), 1u);
  auto& o2 = e.world().createObject("Q");
  auto& q = o2.addComponent<Probe>(j);
  // Due three frames later, but the object is removed at the end of the next one. The pending
  // count of 0 shows that the call was dropped, not just skipped.
  q.invoke(ENGINE_OP(Probe::Fire), 0.05);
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
  p.cancelInvoke("Fire");
  // Scheduled after the cancel, so it is the only one of the three calls to run, six frames on
  // from game time 0.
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
  // Never due: after frame 1 the scale of 0 adds no game time.
  p.invoke(ENGINE_OP(Probe::Fire), 0.01);
  p.startSequence(p.RealWaiter(0.1));
  for (int i = 0; i < 30; ++i) e.runFrame();
  EXPECT_EQ(j, (Journal{"real@7"}));  // only the real-time wait ended
  EXPECT_EQ(e.time().frameCount(), 31u);
  // A negative scale is reported as refused, and the scale in force afterwards reads 0.
  EXPECT_FALSE(e.time().setTimeScale(-1));
  EXPECT_EQ(e.time().timeScale(), 0.0f);
}

TEST(Sequences, BodyRunsAtOnceAndOneFrameWaitEndsNextFrame) {
  Journal j;
  Engine e;
  auto& p = e.world().createObject("P").addComponent<Probe>(j);
  e.runFrame();
  // Frames writes f0 before its first wait, so the entry exists as soon as this call returns.
  p.startSequence(p.Frames());
  EXPECT_EQ(j, (Journal{"f0@1"}));
  for (int i = 0; i < 5; ++i) e.runFrame();
  EXPECT_EQ(j, (Journal{"f0@1", "f1@2", "f2@3"}));
  EXPECT_EQ(e.sequences().count(), 0u);
}

TEST(Sequences, StopOnDeactivationNotOnDisable) {
  Journal j;
  Engine e;
  auto& o = e.world().createObject("P");
  auto& p = o.addComponent<Probe>(j);
  p.startSequence(p.Waiter(0.1));
  p.setEnabled(false);
  for (int i = 0; i < 10; ++i) e.runFrame();
  EXPECT_EQ(j.back(), "end@6");  // started at game time 0, due at 0.1 = frame 6
  j.clear();
  // Starts in frame 10 and would end in frame 16, but deactivating the object stops it for good
  // after the begin entry.
  p.startSequence(p.Waiter(0.1));
  o.setActive(false);
  for (int i = 0; i < 10; ++i) e.runFrame();
  EXPECT_EQ(j.size(), 1u);  // begin only
  EXPECT_FALSE(p.startSequence(p.Waiter(0.1)));  // refused on an inactive object
}

TEST(Sequences, StoppingFromInsideRunsOnToNextWait) {
  Journal j;
  Engine e;
  auto& p = e.world().createObject("P").addComponent<Probe>(j);
  // SelfStopper deactivates its object in its second step. A running body cannot be cut off in the
  // middle, so the stop takes hold at the next wait and "never" is not written.
  p.startSequence(p.SelfStopper());
  for (int i = 0; i < 5; ++i) e.runFrame();
  EXPECT_EQ(j, (Journal{"step1", "step2 runs on"}));
  EXPECT_EQ(e.sequences().count(), 0u);
}

TEST(Sequences, RemovalInsideBodyIsSafe) {
  Journal j;
  Engine e;
  auto& o = e.world().createObject("P");
  auto& p = o.addComponent<Probe>(j);
  struct Killer {
    // Takes references as parameters because those are stored in the coroutine frame and so last
    // across the waits.
    static Sequence run(Probe& self, Journal& jj) {
      co_await WaitFrames{1};
      self.world().destroyImmediate(self.object());
      jj.push_back("after removal");
      co_await WaitFrames{1};
      jj.push_back("never");
    }
  };
  p.startSequence(Killer::run(p, j));
  for (int i = 0; i < 5; ++i) e.runFrame();
  EXPECT_EQ(j, (Journal{"after removal"}));
}

TEST(Time, ManualClockFramesReadFixedValues) {
  Engine e;
  for (int i = 0; i < 3; ++i) e.runFrame();
  EXPECT_EQ(e.time().frameCount(), 3u);
  // The manual clock adds 1/60 s per frame whatever the machine's speed, so exact times can be
  // expected here.
  EXPECT_DOUBLE_EQ(e.time().realTime(), 3.0 / 60.0);
  EXPECT_FLOAT_EQ(e.time().unscaledDeltaTime(), 1.0f / 60.0f);
}

TEST(Time, FixedStepsFollowScaledTime) {
  struct Counter : engine::Subsystem {
    int steps = 0;
    void onFixedStep(Engine&, double) override { ++steps; }
  };
  Engine e;
  auto& c = e.addSubsystem(std::make_unique<Counter>());
  for (int i = 0; i < 60; ++i) e.runFrame();
  // Fifty steps in one second make a step of 0.02 s, longer than a frame of 1/60 s. Some frames
  // therefore have no step.
  EXPECT_EQ(c.steps, 50);  // one second of game time
  c.steps = 0;
  e.time().setTimeScale(0.01f);
  for (int i = 0; i < 600; ++i) e.runFrame();  // 0.1 s of game time: slowed, never stopped
  // 0.1 s holds five steps of 0.02 s. The range allows one either way for the remainder carried
  // over from before the change of scale.
  EXPECT_GE(c.steps, 4);
  EXPECT_LE(c.steps, 6);
}

TEST(Time, ScalesOutOfRangeAreWarnedAndStepsPerFrameCapped) {
  struct Counter : engine::Subsystem {
    int steps = 0;
    void onFixedStep(Engine&, double) override { ++steps; }
  };
  // With 0.02 s steps, frame 1 leaves 1/60 s over. At scale 2 the total becomes 3/60 = 0.05 s, two
  // steps. At 0 it stays below one step. A refused scale keeps 1, giving 2/60 s and one step. The
  // scale 1e8 would need millions of steps, so the cap decides.
  struct Case {
    float scale;
    float inForce;      // the scale the next frame runs at
    int stepsInFrame2;  // steps of the frame after the change
    const char* warning;  // part of the warning, or null
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {2, 2, 2, nullptr},  // 1/60 s carried from frame 1, then 2/60 s
      {-1, 0, 0, "negative time scale -1 taken as 0"},
      {std::nanf(""), 1, 1, "time scale NaN refused"},
      {inf, 1, 1, "time scale Infinity refused"},
      {1e8f, 1e8f, Time::MaxFixedStepsPerFrame, "dropped the rest"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    Engine e;
    // Shared with the engine, so the test can read the entries after each frame.
    auto logs = std::make_shared<engine::MemorySink>();
    e.log().addSink(logs);
    auto& counter = e.addSubsystem(std::make_unique<Counter>());
    e.runFrame();  // 1/60 s: no step yet
    counter.steps = 0;
    e.time().setTimeScale(c.scale);
    e.runFrame();
    // Read after the frame, because a new scale takes force only when the next frame starts.
    EXPECT_EQ(e.time().activeTimeScale(), c.inForce);
    EXPECT_EQ(counter.steps, c.stepsInFrame2);
    if (c.warning) {
      EXPECT_TRUE(logs->contains(c.warning));
    } else {
      // A valid scale must not log anything at all, not merely avoid one text.
      EXPECT_TRUE(logs->entries().empty());
    }
  }
}

TEST(Random, RangeStaysInBoundsAndSeedRepeats) {
  engine::Random a(7), b(7);
  for (int i = 0; i < 200; ++i) {
    int v = a.range(2, 5);
    // The lower bound is included and the upper one is not, so range(2, 5) gives 2, 3 or 4. Equal
    // seeds give equal results call by call.
    EXPECT_GE(v, 2);
    EXPECT_LT(v, 5);
    EXPECT_EQ(v, b.range(2, 5));
  }
  // An empty or reversed range gives the lower argument instead of failing.
  EXPECT_EQ(a.range(4, 4), 4);
  EXPECT_EQ(a.range(4, 1), 4);
}

}  // namespace

namespace {

TEST(MainThreadQueue, ActionsFromOtherThreadsRunAtNextFrameStartInQueueOrder) {
  Engine e;
  std::vector<int> seen;
  std::thread t1([&] {
    // i is captured by value because the action runs long after the loop has moved on. seen needs
    // no lock: the actions run in runFrame on the main thread, after both threads have ended.
    for (int i = 0; i < 100; ++i) e.queueOnMainThread([&seen, i] { seen.push_back(i); });
  });
  std::thread t2([&] {
    for (int i = 100; i < 200; ++i) e.queueOnMainThread([&seen, i] { seen.push_back(i); });
  });
  t1.join();
  t2.join();
  // Queueing alone must not run anything, even though all 200 actions are waiting by now.
  EXPECT_TRUE(seen.empty());
  e.runFrame();
  ASSERT_EQ(seen.size(), 200u);
  // Each thread's actions keep their order.
  int last1 = -1, last2 = 99;
  for (int v : seen) {
    // How the two threads interleave is not fixed, so only the order within each one is checked.
    // The start values -1 and 99 lie just below each thread's first number.
    if (v < 100) {
      EXPECT_GT(v, last1);
      last1 = v;
    } else {
      EXPECT_GT(v, last2);
      last2 = v;
    }
  }
}

}  // namespace
