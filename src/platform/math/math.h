#pragma once
// Vector, quaternion and matrix types with the game's conventions:
// left-handed, Y-up, forward +Z, right +X; angles in degrees; 4x4 matrices act on
// column vectors with element m(row, column) at flat index row + 4 * column.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;  // unit quaternion (w, x, y, z)
using Mat4 = glm::mat4;  // glm stores columns, which matches index row + 4 * column

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;

inline const Vec3 WorldUp{0, 1, 0};
inline const Vec3 WorldForward{0, 0, 1};
inline const Vec3 WorldRight{1, 0, 0};

// Rotation of `degrees` about a unit axis.
Quat angleAxis(float degrees, const Vec3& axis);
// Euler angles compose as z about Z, then x about X, then y about the world Y axis.
Quat fromEuler(const Vec3& degrees);
// Inverse of fromEuler; each angle in [0, 360).
Vec3 toEuler(const Quat& q);
// Rotation whose +Z points along `forward` and whose +Y is as close to `up` as possible.
Quat lookRotation(const Vec3& forward, const Vec3& up = WorldUp);
// Rigid transform plus scale, as a matrix acting on column vectors.
Mat4 trs(const Vec3& position, const Quat& rotation, const Vec3& scale);
// Element m(row, column).
inline float element(const Mat4& m, int row, int column) { return m[column][row]; }
// Angle in [0, 360).
float wrapDegrees(float degrees);
// Linear interpolation and clamping helpers.
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
float smoothStep01(float t);  // 3t^2 - 2t^3 of t clamped to [0, 1]

}  // namespace engine
