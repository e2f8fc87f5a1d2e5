// Frame times on the manual clock, the time scale and the fixed steps.
#include "platform/time/time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/scene/engine.h"

using engine::Engine;
using engine::Time;

namespace {

TEST(Time, ManualClockFramesReadFixedValues) {
  Engine e;
  for (int i = 0; i < 3; ++i) e.runFrame();
  EXPECT_EQ(e.time().frameCount(), 3u);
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
  EXPECT_EQ(c.steps, 50);  // one second of game time
  c.steps = 0;
  e.time().setTimeScale(0.01f);
  for (int i = 0; i < 600; ++i) e.runFrame();  // 0.1 s of game time: slowed, never stopped
  EXPECT_GE(c.steps, 4);
  EXPECT_LE(c.steps, 6);
}

TEST(Time, ScalesOutOfRangeAreWarnedAndStepsPerFrameCapped) {
  struct Counter : engine::Subsystem {
    int steps = 0;
    void onFixedStep(Engine&, double) override { ++steps; }
  };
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
    auto logs = std::make_shared<engine::MemorySink>();
    e.log().addSink(logs);
    auto& counter = e.addSubsystem(std::make_unique<Counter>());
    e.runFrame();  // 1/60 s: no step yet
    counter.steps = 0;
    e.time().setTimeScale(c.scale);
    e.runFrame();
    EXPECT_EQ(e.time().activeTimeScale(), c.inForce);
    EXPECT_EQ(counter.steps, c.stepsInFrame2);
    if (c.warning) {
      EXPECT_TRUE(logs->contains(c.warning));
    } else {
      EXPECT_TRUE(logs->entries().empty());
    }
  }
}

}  // namespace
