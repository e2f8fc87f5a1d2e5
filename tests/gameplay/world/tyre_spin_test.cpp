#include "gameplay/world/tyre_spin.h"

#include <gtest/gtest.h>

#include "platform/scene/scene_object.h"
#include "support/game_fixture.h"

namespace offroad {
namespace {

using TyreSpinTest = testing::GameTest;

// Degrees per second of game time about the object's own axes, weighted by x, y, z.
TEST_F(TyreSpinTest, TurnsAboutItsOwnAxesByGameTime) {
  engine::SceneObject& parent = world().createObject("Parent");
  parent.transform().setEulerAngles({0, 0, 90});  // the spin is about the object's own y
  engine::SceneObject& wheel = world().createObject("Wheel", &parent);
  auto& spin = wheel.addComponent<TyreSpin>();
  spin.y = 1;
  runFrames(1);
  const engine::Vec3 before = wheel.transform().forward();
  runFrames(framesFor(1));
  const engine::Vec3 up = wheel.transform().up();
  EXPECT_NEAR(glm::dot(up, parent.transform().up()), 1, 1e-4) << "its own y axis stays put";
  EXPECT_NEAR(glm::degrees(std::acos(glm::dot(before, wheel.transform().forward()))), 50, 0.1);

  engine().time().setTimeScale(0.5f);
  runFrames(1);
  const engine::Vec3 mid = wheel.transform().forward();
  runFrames(framesFor(1));
  EXPECT_NEAR(glm::degrees(std::acos(glm::dot(mid, wheel.transform().forward()))), 25, 0.1) << "slowed with the game";
}

}  // namespace
}  // namespace offroad
