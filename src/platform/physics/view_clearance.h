#pragma once
// Keeps a follow camera out of walls and ground: pulls a wanted camera position in
// towards the point it looks at until nothing solid lies between them, then lifts it
// clear of the ground below.

#include <cstdint>

#include "platform/math/math.h"
#include "platform/physics/physics_world.h"

namespace engine {

class RigidBody;

struct ViewClearance {
  float clearance = 0.3f;            // metres kept from any surface
  // Metres kept above the ground under the camera. More than `clearance`: on a steep
  // slope rising behind the target a camera just over the ground sees nothing but it.
  float groundClearance = 0.3f;
  uint32_t layerMask = AllLayers;    // what counts as solid
  const RigidBody* ignore = nullptr; // the followed body itself
};

// Where a camera wanting `wanted` while looking at `pivot` may stand.
Vec3 clearViewPosition(const PhysicsWorld& physics, const Vec3& pivot, const Vec3& wanted, const ViewClearance& options);

}  // namespace engine
