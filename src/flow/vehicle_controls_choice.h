#pragma once
// The settings dialog's reach into the vehicle package: its global choice between
// the on-screen steering wheel and left/right buttons.

namespace offroad {

bool steeringWheelEnabled() noexcept;
void setSteeringWheelEnabled(bool enabled) noexcept;

}  // namespace offroad
