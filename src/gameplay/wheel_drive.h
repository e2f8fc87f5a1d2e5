#pragma once
// The drive-type button's steps. Each press of the button moves one step along the
// cycle rear-wheel, all-wheel, front-wheel drive and back to rear-wheel; each step sets
// the vehicle's drive type, shows its own indicator and hides the previous step's.

#include <cstdint>

#include "platform/vehicle/vehicle_tuning.h"

namespace offroad {

// Entries of the controller's drive-type indicators, in the order the scene gives them.
enum class DriveIndicator : int32_t {
  None = -1,  // no indicator changes
  Front = 0,
  Rear = 1,
  AllWheel = 2,
};

struct WheelDriveStep {
  engine::DriveType driveType = engine::DriveType::FrontWheel;
  DriveIndicator shown = DriveIndicator::None;
  DriveIndicator hidden = DriveIndicator::None;
};

// What one drive-type state does: 1 front-wheel, 2 rear-wheel, 3 all-wheel drive; any
// other state sets front-wheel drive and leaves the indicators as they are.
WheelDriveStep wheelDriveStep(int32_t wheeltypestate) noexcept;

// The state the next press applies, given the controller's step counter; advances the
// counter. Past the last state the cycle starts again at 1, so the counter never grows
// beyond 4.
int32_t takeWheelDriveState(int32_t& wheeltypetoggleVal) noexcept;

}  // namespace offroad
