#include "platform/physics/view_clearance.h"

#include <algorithm>

namespace engine {

Vec3 clearViewPosition(const PhysicsWorld& physics, const Vec3& pivot, const Vec3& wanted, const ViewClearance& o) {
  Vec3 pos = wanted;
  const Vec3 span = wanted - pivot;
  const float length = glm::length(span);
  if (length > 1e-4f) {
    const Vec3 dir = span / length;
    // Cast a little past the camera so it also keeps its distance from a wall behind it.
    if (auto hit = physics.lineCast(pivot, wanted + dir * o.clearance, o.layerMask, o.ignore)) {
      const float back = std::max(hit->distance - o.clearance, 0.0f);
      pos = pivot + dir * std::min(back, length);
    }
  }
  // Straight down from the pivot's height: the ground under the camera.
  const float keep = std::max(o.clearance, o.groundClearance);
  const Vec3 above(pos.x, std::max(pivot.y, pos.y) + keep, pos.z);
  if (auto ground = physics.lineCast(above, Vec3(pos.x, pos.y - keep, pos.z), o.layerMask, o.ignore))
    pos.y = std::max(pos.y, ground->point.y + keep);
  return pos;
}

}  // namespace engine
