#include "platform/math/math.h"

#include <cmath>

namespace engine {

Quat angleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(degrees * Deg2Rad, axis); }

Quat fromEuler(const Vec3& d) {
  // Applied to a vector: first z about Z, then x about X, then y about Y.
  return angleAxis(d.y, WorldUp) * angleAxis(d.x, WorldRight) * angleAxis(d.z, WorldForward);
}

float wrapDegrees(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

Vec3 toEuler(const Quat& qIn) {
  // For R = Ry * Rx * Rz: m(1,2) = -sin(x); m(0,2) = cos(x) sin(y); m(2,2) = cos(x) cos(y);
  // m(1,0) = cos(x) sin(z); m(1,1) = cos(x) cos(z).
  const Quat q = glm::normalize(qIn);
  const glm::mat3 m = glm::mat3_cast(q);
  auto at = [&](int r, int c) { return m[c][r]; };
  float sx = -at(1, 2);
  sx = sx > 1 ? 1 : (sx < -1 ? -1 : sx);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    // Gimbal lock: fold z into y.
    z = 0;
    y = std::atan2(-at(2, 0), at(0, 0));
  }
  return {wrapDegrees(x * Rad2Deg), wrapDegrees(y * Rad2Deg), wrapDegrees(z * Rad2Deg)};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = glm::length(forward) > 1e-6f ? glm::normalize(forward) : WorldForward;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) r = glm::cross(std::fabs(f.x) < 0.9f ? WorldRight : WorldForward, f);
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

Mat4 trs(const Vec3& position, const Quat& rotation, const Vec3& scale) {
  Mat4 m = glm::mat4_cast(rotation);
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vec4(position, 1.0f);
  return m;
}

float smoothStep01(float t) {
  t = clamp01(t);
  return 3 * t * t - 2 * t * t * t;
}

}  // namespace engine
