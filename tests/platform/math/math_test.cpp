// The coordinate conventions everything else relies on: left-handed and Y-up, degrees,
// the Euler order, the angle range read back and the matrix layout.
#include "platform/math/math.h"

#include <gtest/gtest.h>

#include <glm/gtc/type_ptr.hpp>

namespace {

using engine::Quat;
using engine::Vec3;

void expectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(MathConventions, RotationsTurnTheAxesTheLeftHandedWay) {
  struct Case {
    const char* what;
    Quat rotation;
    Vec3 from;
    Vec3 to;
  };
  const Case cases[] = {
      {"yaw +90 turns forward to the right", engine::angleAxis(90, engine::WorldUp), engine::WorldForward,
       engine::WorldRight},
      {"pitch +90 tips forward down", engine::angleAxis(90, engine::WorldRight), engine::WorldForward, {0, -1, 0}},
      {"roll +90 turns right to up", engine::angleAxis(90, engine::WorldForward), engine::WorldRight, engine::WorldUp},
      // z first, then x: right -> up -> forward (x first would leave right alone).
      {"Euler z before x", engine::fromEuler({90, 0, 90}), engine::WorldRight, engine::WorldForward},
      // x first, then y about the world axis: forward -> down, which yaw leaves.
      {"Euler x before y", engine::fromEuler({90, 90, 0}), engine::WorldForward, {0, -1, 0}},
      {"look rotation's +Z is the direction", engine::lookRotation({1, 0, 0}), engine::WorldForward,
       engine::WorldRight},
      {"look rotation keeps +Y up", engine::lookRotation({1, 0, 0}), engine::WorldUp, engine::WorldUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectNear(c.rotation * c.from, c.to);
  }
}

TEST(MathConventions, EulerAnglesReadBackWithinZeroTo360) {
  struct Case {
    Vec3 written;
    Vec3 read;
  };
  const Case cases[] = {
      {{10, 20, 30}, {10, 20, 30}},
      {{-30, 400, -90}, {330, 40, 270}},
      {{0, 359.5f, 0}, {0, 359.5f, 0}},
      {{0, -180, 0}, {0, 180, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.written.x << ", " << c.written.y << ", " << c.written.z);
    const Vec3 back = engine::toEuler(engine::fromEuler(c.written));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    expectNear(back, c.read);
  }
  EXPECT_FLOAT_EQ(engine::wrapDegrees(-0.5f), 359.5f);
  EXPECT_FLOAT_EQ(engine::wrapDegrees(720), 0);
}

TEST(MathConventions, MatricesActOnColumnVectorsStoredColumnByColumn) {
  const engine::Mat4 m = engine::trs({1, 2, 3}, engine::angleAxis(90, engine::WorldUp), {2, 2, 2});
  // Element (row, column) at flat index row + 4 * column: the translation is column 3.
  const float* flat = glm::value_ptr(m);
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) EXPECT_EQ(engine::element(m, row, column), flat[row + 4 * column]);
  EXPECT_EQ(flat[12], 1);
  EXPECT_EQ(flat[13], 2);
  EXPECT_EQ(flat[14], 3);
  // Scale, then rotate, then move: forward becomes two units right of the position.
  const engine::Vec4 p = m * engine::Vec4(engine::WorldForward, 1);
  expectNear({p.x, p.y, p.z}, {3, 2, 3});
  EXPECT_EQ(p.w, 1);
}

}  // namespace
