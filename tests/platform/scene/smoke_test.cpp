/*
 * Checks that a fresh engine runs one frame and counts it.
 */
#include <gtest/gtest.h>

#include "platform/scene/engine.h"

TEST(Engine, RunsAFrame) {
  engine::Engine e;
  EXPECT_TRUE(e.runFrame());
  EXPECT_EQ(e.time().frameCount(), 1u);
}
