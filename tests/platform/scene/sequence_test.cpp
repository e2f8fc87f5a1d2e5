// Timed sequences on the manual clock.
#include "platform/scene/sequence.h"

#include <gtest/gtest.h>

#include "platform/scene/engine.h"
#include "support/recorder.h"
#include "support/timing_probe.h"

using engine::Engine;
using testsupport::Journal;
using testsupport::runUntil;
using Probe = testsupport::TimingProbe;
using engine::Sequence;
using engine::WaitFrames;

namespace {

TEST(Sequences, BodyRunsAtOnceAndOneFrameWaitEndsNextFrame) {
  Journal j;
  Engine e;
  auto& p = e.world().createObject("P").addComponent<Probe>(j);
  e.runFrame();
  // The first step is journalled before startSequence returns, still in frame 1. Each one-frame
  // wait then moves the next step on by exactly one frame.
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
  // Disabling the component leaves its sequence running, unlike deactivating the object further
  // down.
  p.setEnabled(false);
  for (int i = 0; i < 10; ++i) e.runFrame();
  EXPECT_EQ(j.back(), "end@6");  // started at game time 0, due at 0.1 = frame 6
  j.clear();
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
  // The body deactivates its own object between two waits. The code up to the next wait still
  // runs, then the sequence is dropped and leaves the count at 0.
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
    // A static function with parameters keeps its references in the coroutine frame. A capturing
    // lambda would not, since captures stay in the lambda object.
    static Sequence run(Probe& self, Journal& jj) {
      co_await WaitFrames{1};
      // Removes the object that owns the running sequence. From here on the body uses only jj,
      // which belongs to the test, and the next wait is its last.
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

}  // namespace
