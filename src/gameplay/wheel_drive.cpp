/*
 * Turns a step state into a drive type plus the indicators to show and hide, and advances the
 * counter that the caller owns.
 */
#include "gameplay/wheel_drive.h"

namespace offroad {

using engine::DriveType;

WheelDriveStep wheelDriveStep(int32_t wheeltypestate) noexcept {
  switch (wheeltypestate) {
    // The hidden indicator belongs to the state before this one in the cycle, so state 1 hides
    // that of state 3.
    case 1: return {DriveType::FrontWheel, DriveIndicator::Front, DriveIndicator::AllWheel};
    case 2: return {DriveType::RearWheel, DriveIndicator::Rear, DriveIndicator::Front};
    case 3: return {DriveType::AllWheel, DriveIndicator::AllWheel, DriveIndicator::Rear};
    default: return {DriveType::FrontWheel, DriveIndicator::None, DriveIndicator::None};
  }
}

int32_t takeWheelDriveState(int32_t& wheeltypetoggleVal) noexcept {
  if (wheeltypetoggleVal > 3) wheeltypetoggleVal = 1;
  const int32_t state = wheeltypetoggleVal;
  // Only values up to 3 get here, so the step cannot overflow.
  ++wheeltypetoggleVal;
  return state;
}

}  // namespace offroad
