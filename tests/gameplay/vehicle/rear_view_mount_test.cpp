// The rear-view camera riding on the vehicle being driven.
#include "gameplay/vehicle/rear_view_mount.h"

#include <gtest/gtest.h>

#include "gameplay/controller/game_controller.h"
#include "support/game_fixture.h"

namespace offroad {
namespace {

using RearViewMountTest = testing::GameTest;

TEST_F(RearViewMountTest, FollowsTheCurrentVehicleLookingBackAndDown) {
  auto& controller = world().createObject("GameController").addComponent<GameController>();
  auto& vehicle = world().createObject("Vehicle");
  vehicle.transform().setPosition({10, 0, 5});
  vehicle.transform().setEulerAngles({0, 90, 0});  // facing +X
  // The mount is not given the vehicle directly; it follows whichever one the controller names.
  controller.currentVehicle = &vehicle;
  auto& camera = world().createObject("RearCamera");
  auto& mount = camera.addComponent<RearViewMount>();
  // The offset is in the vehicle's own axes. Facing +X, its z of -1 becomes -1 in world x, so the
  // camera goes to 10 - 1 = 9, 0 + 2 = 2 and 5.
  mount.offset = {0, 2, -1};
  runFrames(1);

  const engine::Vec3 p = camera.transform().position();
  EXPECT_NEAR(p.x, 9, 1e-4) << "one unit behind a vehicle that faces +X";
  EXPECT_NEAR(p.y, 2, 1e-4);
  EXPECT_NEAR(p.z, 5, 1e-4);
  const engine::Vec3 look = camera.transform().forward();
  EXPECT_LT(look.x, -0.9f) << "looks back along the vehicle";
  EXPECT_LT(look.y, 0.0f) << "and a little down";

  // The vehicle moves before it is let go, so a mount that still followed it would land at x = -1
  // instead of staying at 9.
  vehicle.transform().setPosition({0, 0, 0});
  controller.currentVehicle.reset();  // the level ended
  runFrames(1);
  EXPECT_NEAR(camera.transform().position().x, 9, 1e-4) << "stays where it was";
}

}  // namespace
}  // namespace offroad
