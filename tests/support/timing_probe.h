#pragma once
// A component that writes down when its delayed calls and sequences run, for the tests
// of the scheduler and the sequences.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/scene/engine.h"
#include "platform/scene/sequence.h"
#include "support/recorder.h"

namespace testsupport {

class TimingProbe : public engine::Component {
  ENGINE_COMPONENT(TimingProbe)
 public:
  explicit TimingProbe(Journal& j) : m_j(j) {}
  void Fire() { m_j.push_back("fire@" + std::to_string(engine().time().frameCount())); }
  void Tick() { m_j.push_back("tick@" + std::to_string(engine().time().frameCount())); }
  std::function<void()> onRep;
  void Rep() { onRep(); }
  engine::Sequence Waiter(double gameSec) {
    m_j.push_back("begin@" + std::to_string(engine().time().frameCount()));
    co_await engine::WaitSeconds{gameSec};
    m_j.push_back("end@" + std::to_string(engine().time().frameCount()));
  }
  engine::Sequence RealWaiter(double sec) {
    co_await engine::WaitRealSeconds{sec};
    m_j.push_back("real@" + std::to_string(engine().time().frameCount()));
  }
  engine::Sequence Frames() {
    for (int i = 0; i < 3; ++i) {
      m_j.push_back("f" + std::to_string(i) + "@" + std::to_string(engine().time().frameCount()));
      co_await engine::WaitFrames{1};
    }
  }
  engine::Sequence SelfStopper() {
    m_j.push_back("step1");
    co_await engine::WaitFrames{1};
    object().setActive(false);  // stops this sequence at its next wait
    m_j.push_back("step2 runs on");
    co_await engine::WaitFrames{1};
    m_j.push_back("never");
  }

 private:
  Journal& m_j;
};

// Runs frames until `done` or a bound; fails the test if the bound is hit.
template <class Pred>
inline int runUntil(engine::Engine& e, Pred done, int limit = 100000) {
  int n = 0;
  while (!done() && n < limit) {
    e.runFrame();
    ++n;
  }
  EXPECT_LT(n, limit) << "frame limit hit";
  return n;
}

}  // namespace testsupport
