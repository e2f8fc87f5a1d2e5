// The engine's frame: actions queued from other threads.
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using engine::Engine;

namespace {

TEST(MainThreadQueue, ActionsFromOtherThreadsRunAtNextFrameStartInQueueOrder) {
  Engine e;
  std::vector<int> seen;
  std::thread t1([&] {
    for (int i = 0; i < 100; ++i) e.queueOnMainThread([&seen, i] { seen.push_back(i); });
  });
  std::thread t2([&] {
    for (int i = 100; i < 200; ++i) e.queueOnMainThread([&seen, i] { seen.push_back(i); });
  });
  // Both threads have finished queueing before seen is read, so finding it empty shows that the
  // actions wait for the frame instead of running on the thread that queued them.
  t1.join();
  t2.join();
  EXPECT_TRUE(seen.empty());
  e.runFrame();
  ASSERT_EQ(seen.size(), 200u);
  // Each thread's actions keep their order.
  int last1 = -1, last2 = 99;
  // The two threads may interleave freely, so only the order within each is checked. The starting
  // values -1 and 99 are one below each thread's first number.
  for (int v : seen) {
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
