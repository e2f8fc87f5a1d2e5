#pragma once
// The drive-type button's steps. Each press of the button moves one step along the
// cycle rear-wheel, all-wheel, front-wheel drive and back to rear-wheel; each step sets
// the vehicle's drive type. The badge shows the drive type in force, one indicator at a
// time: a vehicle may start in any drive type (in free mode it keeps its own), so a
// badge that only swapped the previous step's indicator could show two at once.

#include <cstdint>

#include "platform/vehicle/vehicle_tuning.h"

namespace offroad {

// Entries of the controller's drive-type indicators, in the order the scene gives them.
enum class DriveIndicator : int32_t {
  Front = 0,
  Rear = 1,
  AllWheel = 2,
};
inline constexpr int32_t DriveIndicatorCount = 3;

// What one drive-type state sets: 1 front-wheel, 2 rear-wheel, 3 all-wheel drive; any
// other state front-wheel drive.
engine::DriveType wheelDriveType(int32_t wheeltypestate) noexcept;

// The indicator that shows `type`.
DriveIndicator indicatorOf(engine::DriveType type) noexcept;

// The state the next press applies, given the controller's step counter; advances the
// counter. Past the last state the cycle starts again at 1, so the counter never grows
// beyond 4.
int32_t takeWheelDriveState(int32_t& wheeltypetoggleVal) noexcept;

}  // namespace offroad
