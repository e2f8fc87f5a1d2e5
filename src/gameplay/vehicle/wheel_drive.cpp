/*
 * Maps a step state to a drive type and a drive type to its indicator; it keeps no state itself,
 * as the caller owns the counter.
 */
#include "gameplay/vehicle/wheel_drive.h"

namespace offroad {

using engine::DriveType;

DriveType wheelDriveType(int32_t wheeltypestate) noexcept {
  switch (wheeltypestate) {
    case 2: return DriveType::RearWheel;
    case 3: return DriveType::AllWheel;
    default: return DriveType::FrontWheel;
  }
}

DriveIndicator indicatorOf(DriveType type) noexcept {
  switch (type) {
    case DriveType::RearWheel: return DriveIndicator::Rear;
    case DriveType::AllWheel: return DriveIndicator::AllWheel;
    case DriveType::FrontWheel: break;
  }
  return DriveIndicator::Front;
}

// A counter of 3 returns 3 and is left at 4; the next call wraps it to 1, returns 1 and leaves 2.
int32_t takeWheelDriveState(int32_t& wheeltypetoggleVal) noexcept {
  if (wheeltypetoggleVal > 3) wheeltypetoggleVal = 1;
  const int32_t state = wheeltypetoggleVal;
  // Only values up to 3 get here, so the step cannot overflow.
  ++wheeltypetoggleVal;
  return state;
}

}  // namespace offroad
