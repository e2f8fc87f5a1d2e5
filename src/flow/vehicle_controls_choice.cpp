#include "flow/vehicle_controls_choice.h"

namespace offroad {

namespace {
// Held here until the vehicle package's own global setting is in the build.
bool g_steeringWheel = true;
}  // namespace

bool steeringWheelEnabled() noexcept { return g_steeringWheel; }
void setSteeringWheelEnabled(bool enabled) noexcept { g_steeringWheel = enabled; }

}  // namespace offroad
