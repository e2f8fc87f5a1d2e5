#pragma once
// The vector maths the orbit and garage cameras share, as free functions that run
// without a scene.

#include "platform/math/math.h"

namespace offroad {

// Unsigned angle between two vectors in degrees, 0 to 180; 0 when either is (nearly)
// of zero length.
float unsignedAngle(const engine::Vec3& a, const engine::Vec3& b) noexcept;

// Turns `pitchDeg` about the X axis, then `yawDeg` about the world Y axis (no roll).
// Positive pitch tilts the view downward.
engine::Quat orbitRotation(float pitchDeg, float yawDeg) noexcept;

// Normalised linear interpolation from `a` towards `b` by `t` clamped to [0, 1], the
// short way round (q and -q are the same rotation).
engine::Quat nlerpShort(const engine::Quat& a, const engine::Quat& b, float t) noexcept;

// Spherical interpolation from `a` towards `b` by `t` clamped to [0, 1], the short way.
engine::Quat slerpShort(const engine::Quat& a, const engine::Quat& b, float t) noexcept;

// If `angle` is below -360 it gains 360; then, if above 360, it loses 360 (each wrap at
// most once); then it is clamped to [min, max].
float clampOrbitAngle(float angle, float min, float max) noexcept;

}  // namespace offroad
