/*
 * Stateless angle and rotation helpers working in degrees; both blends negate the target when the
 * dot product is negative, which keeps them off the longer arc.
 */
#include "cameras/orbit_math.h"

#include <algorithm>
#include <cmath>

namespace offroad {

float unsignedAngle(const engine::Vec3& a, const engine::Vec3& b) noexcept {
  const double d = std::sqrt(static_cast<double>(glm::dot(a, a)) * static_cast<double>(glm::dot(b, b)));
  if (d < 1e-15) return 0;
  // Rounding can push the ratio just past 1, where acos gives NaN.
  const double c = std::clamp(static_cast<double>(glm::dot(a, b)) / d, -1.0, 1.0);
  return static_cast<float>(std::acos(c) * 57.29578);
}

engine::Quat orbitRotation(float pitchDeg, float yawDeg) noexcept { return engine::fromEuler({pitchDeg, yawDeg, 0}); }

engine::Quat nlerpShort(const engine::Quat& a, const engine::Quat& b, float t) noexcept {
  t = engine::clamp01(t);
  const engine::Quat to = glm::dot(a, b) < 0 ? -b : b;
  const engine::Quat q = a * (1 - t) + to * t;
  const float len = glm::length(q);
  // Unit inputs keep this length above 0.7, so b comes back only for degenerate ones.
  return len > 1e-12f ? q / len : b;
}

engine::Quat slerpShort(const engine::Quat& a, const engine::Quat& b, float t) noexcept {
  t = engine::clamp01(t);
  const engine::Quat to = glm::dot(a, b) < 0 ? -b : b;
  return glm::normalize(glm::slerp(a, to, t));
}

// With limits -20 and 80, 370 wraps to 10, while 350 is not wrapped and gives 80.
float clampOrbitAngle(float angle, float min, float max) noexcept {
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  if (angle < min) return min;
  if (angle > max) return max;
  return angle;
}

}  // namespace offroad
