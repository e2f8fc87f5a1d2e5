#pragma once
// Marks a collider's object (and everything below it) as a kind of ground for the
// vehicle's tyres. Ground without one counts as asphalt.

#include "platform/scene/component.h"
#include "platform/vehicle/vehicle_tuning.h"

namespace engine {

class GroundSurface : public Component {
  ENGINE_COMPONENT(GroundSurface)
 public:
  GroundSurface() = default;
  explicit GroundSurface(Surface kind) : surface(kind) {}

  Surface surface = Surface::Asphalt;
  float gripScale = 1.0f;  // multiplies the kind's grip (ice, wet patches)

  // The tyre grip factor of this ground.
  float grip() const { return surfaceGrip(surface).grip * gripScale; }
};

}  // namespace engine
