#include "platform/vehicle/gearbox.h"

#include <gtest/gtest.h>

using engine::Gearbox;

TEST(Gearbox, ShiftsUpAndDownWithHysteresis) {
  Gearbox g(5, 0.45f);
  const float top = 40;  // m/s; gear bands of 8 m/s
  struct Step {
    float speed;
    int gear;
  };
  // Accelerating through every gear, then slowing down again.
  const Step steps[] = {{0, 1},   {7, 1},   {7.5f, 2}, {14, 2},  {15, 3},  {23, 4},  {31, 5}, {40, 5},
                        {24, 5},  {22, 4},  {18, 4},   {17, 3},  {12, 3},  {11, 2},  {6, 2},  {5, 1},  {0, 1}};
  for (const Step& s : steps) {
    g.update(s.speed, top, 7, false);
    EXPECT_EQ(g.gear(), s.gear) << "at " << s.speed;
  }
}

TEST(Gearbox, RpmAndForceFollowTheGear) {
  Gearbox g(4, 0.4f);
  g.update(0, 40, 7, false);
  EXPECT_FLOAT_EQ(g.rpm(), Gearbox::IdleRpm);
  EXPECT_FLOAT_EQ(g.forceShare(), 1.0f);
  g.update(40, 40, 7, false);
  EXPECT_EQ(g.gear(), 4);
  EXPECT_FLOAT_EQ(g.rpm(), 1.0f);
  EXPECT_FLOAT_EQ(g.forceShare(), 0.4f);
  // A sudden stop drops straight back to first.
  g.update(0.5f, 40, 7, false);
  EXPECT_EQ(g.gear(), 1);
  g.update(-3.5f, 40, 7, true);
  EXPECT_EQ(g.gear(), -1);
  EXPECT_NEAR(g.rpm(), Gearbox::IdleRpm + (1 - Gearbox::IdleRpm) * 0.5f, 1e-6f);
  // One gear only: all force, all the time.
  Gearbox single(1, 0.4f);
  single.update(30, 40, 7, false);
  EXPECT_EQ(single.gear(), 1);
  EXPECT_FLOAT_EQ(single.forceShare(), 1.0f);
}
