/*
 * Fixed lookups from a ground kind to its grip and rolling loss, and to its lowercase name.
 */
#include "platform/vehicle/vehicle_tuning.h"

namespace engine {

SurfaceGrip surfaceGrip(Surface surface) {
  switch (surface) {
    case Surface::Asphalt: return {1.0f, 0.015f};
    case Surface::Dirt: return {0.8f, 0.03f};
    case Surface::Grass: return {0.7f, 0.05f};
    case Surface::Snow: return {0.45f, 0.05f};
    case Surface::Sand: return {0.6f, 0.15f};
    case Surface::Mud: return {0.4f, 0.18f};
  }
  // Reached only when a number cast to Surface matches no enumerator; such ground drives as
  // asphalt, and surfaceName falls back the same way.
  return {1.0f, 0.015f};
}

const char* surfaceName(Surface surface) {
  switch (surface) {
    case Surface::Asphalt: return "asphalt";
    case Surface::Dirt: return "dirt";
    case Surface::Grass: return "grass";
    case Surface::Snow: return "snow";
    case Surface::Sand: return "sand";
    case Surface::Mud: return "mud";
  }
  return "asphalt";
}

}  // namespace engine
