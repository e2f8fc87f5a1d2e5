// A steady frame of the game allocates nothing on the heap.
#include <gtest/gtest.h>

#include <string>

#include "platform/vehicle/vehicle_controller.h"
#include "platform/scene/world.h"
#include "support/alloc_counter.h"
#include "support/gameplay_frames.h"

namespace {

TEST(SteadyFrame, DrivingThroughLevel0AllocatesNothing) {
  testsupport::GameplayFrames game;  // four seconds in, throttle held
  engine::Engine& e = game.engine();
  ASSERT_TRUE(e.scenes().isActive("Gameplay"));
  auto* vehicle = e.world().findObjectOfType<engine::VehicleController>();
  ASSERT_NE(vehicle, nullptr);
  EXPECT_GT(vehicle->currentSpeedKmh(), 10.0f) << "the frames measured are driving frames";
  // One second of driving down the valley road, before its first gate.
  std::string allocating;
  for (int frame = 1; frame <= 60; ++frame) {
    const testsupport::AllocationScope scope;
    game.runFrames(1);
    if (scope.now() > 0) allocating += " frame " + std::to_string(frame) + ": " + std::to_string(scope.now());
  }
  EXPECT_EQ(allocating, "");
}

}  // namespace
