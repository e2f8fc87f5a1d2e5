/*
 * Checks that equal seeds give equal sequences and that range leaves out its upper bound.
 */
#include "platform/core/random.h"

#include <gtest/gtest.h>

namespace {

TEST(Random, RangeStaysInBoundsAndSeedRepeats) {
  engine::Random a(7), b(7);
  for (int i = 0; i < 200; ++i) {
    int v = a.range(2, 5);
    EXPECT_GE(v, 2);
    EXPECT_LT(v, 5);
    EXPECT_EQ(v, b.range(2, 5));
  }
  // An empty or reversed range returns its lower bound.
  EXPECT_EQ(a.range(4, 4), 4);
  EXPECT_EQ(a.range(4, 1), 4);
}

}  // namespace
