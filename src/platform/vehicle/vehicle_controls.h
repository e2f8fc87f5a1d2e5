#pragma once
// The player's choice of on-screen steering, shared by every controls canvas of the
// run: a steering wheel, or left and right arrow buttons. The game reads and writes it;
// tests reset it.

namespace engine {

struct VehicleControls {
  static inline bool useSteeringWheel = false;  // false: the arrow buttons
};

}  // namespace engine
