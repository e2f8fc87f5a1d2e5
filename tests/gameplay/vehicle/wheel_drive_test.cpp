// The drive-type button: what each state sets and shows, and the cycle of presses.
#include "gameplay/vehicle/wheel_drive.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace offroad {
namespace {

using engine::DriveType;

// Checks both mappings together: state to drive type, then drive type to badge. The badge is
// worked out from the drive type and not from the state, so the two cannot disagree.
TEST(WheelDriveStep, EachStateSetsItsDriveTypeAndTheBadgeShowsIt) {
  struct Case {
    int32_t state;
    DriveType drive;
    DriveIndicator shown;
  };
  const Case cases[] = {
      {1, DriveType::FrontWheel, DriveIndicator::Front},
      {2, DriveType::RearWheel, DriveIndicator::Rear},
      {3, DriveType::AllWheel, DriveIndicator::AllWheel},
      // Any other state: front-wheel drive, and the badge says so.
      {0, DriveType::FrontWheel, DriveIndicator::Front},
      {4, DriveType::FrontWheel, DriveIndicator::Front},
      {-1, DriveType::FrontWheel, DriveIndicator::Front},
      {std::numeric_limits<int32_t>::max(), DriveType::FrontWheel, DriveIndicator::Front},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    EXPECT_EQ(wheelDriveType(c.state), c.drive);
    EXPECT_EQ(indicatorOf(wheelDriveType(c.state)), c.shown);
  }
  // The drive types are numbered from 0 while the button's states start at 1, so state 2 gives
  // RearWheel with the value 1. The two must not be used for each other.
  EXPECT_EQ(static_cast<int32_t>(DriveType::FrontWheel), 0);
  EXPECT_EQ(static_cast<int32_t>(DriveType::RearWheel), 1);
  EXPECT_EQ(static_cast<int32_t>(DriveType::AllWheel), 2);
}

TEST(WheelDriveCycle, PressesFromTheStartGoRearAllFrontRear) {
  // The counter is passed by reference. A call returns the state to apply now and moves the
  // counter on for the next press, so starting at 2 makes the first press select state 2.
  int32_t toggle = 2;  // the controller's value when the scene starts
  std::vector<int32_t> states;
  // Seven presses cover two full rounds of three and begin a third.
  for (int press = 0; press < 7; ++press) states.push_back(takeWheelDriveState(toggle));
  EXPECT_EQ(states, (std::vector<int32_t>{2, 3, 1, 2, 3, 1, 2}));
  std::vector<DriveType> drives;
  for (int32_t s : states) drives.push_back(wheelDriveType(s));
  EXPECT_EQ(drives[0], DriveType::RearWheel) << "first press";
  EXPECT_EQ(drives[1], DriveType::AllWheel);
  EXPECT_EQ(drives[2], DriveType::FrontWheel);
  EXPECT_EQ(drives[3], DriveType::RearWheel) << "fourth press";
}

TEST(WheelDriveCycle, OddCounterValuesNeverOverflow) {
  // The largest value is past state 3, so the cycle restarts at 1 and the counter becomes 2;
  // adding 1 to the old value would overflow.
  int32_t high = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(takeWheelDriveState(high), 1) << "past the last state the cycle restarts";
  EXPECT_EQ(high, 2);

  // Values below the first state are handed back unchanged and then raised by one, which cannot
  // overflow at this end.
  int32_t low = std::numeric_limits<int32_t>::min();
  EXPECT_EQ(takeWheelDriveState(low), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(low, std::numeric_limits<int32_t>::min() + 1);
  EXPECT_EQ(wheelDriveType(std::numeric_limits<int32_t>::min()), DriveType::FrontWheel);
}

}  // namespace
}  // namespace offroad
