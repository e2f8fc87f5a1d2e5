/*
 * Checks the path from a hit to a rumble request. The first test covers how speed maps to strength
 * and how the input keeps one request out of several; the second drives a real vehicle into a wall
 * and watches the input, once with the option on and once with it off.
 */
#include "gameplay/vehicle/vibration.h"

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/vehicle/vehicle_builder.h"
#include "platform/vehicle/vehicle_controller.h"
#include "state/extra_keys.h"
#include "support/physics_scene.h"

namespace offroad {
namespace {

TEST(Vibration, HitsRumbleByHowHardTheyAre) {
  EXPECT_EQ(ImpactRumble::strengthFor(2), 0) << "a nudge";
  // The smallest speed that counts starts at 0.25 rather than 0, so strength jumps there instead
  // of growing from nothing.
  EXPECT_FLOAT_EQ(ImpactRumble::strengthFor(ImpactRumble::MinSpeedMs), 0.25f);
  EXPECT_FLOAT_EQ(ImpactRumble::strengthFor(40), 1);

  engine::Input input;
  // The strongest request comes second and has the smallest second argument, so neither order nor
  // that value can be what selects it.
  input.requestRumble(0.3f, 100);
  input.requestRumble(0.8f, 50);
  input.requestRumble(0.5f, 200);
  const auto r = input.takeRumble();
  ASSERT_TRUE(r);
  EXPECT_FLOAT_EQ(r->strength, 0.8f) << "the stronger request of a frame stays";
  EXPECT_FALSE(input.takeRumble()) << "taken once";
}

// A vehicle driven into a wall rumbles, unless the option is off.
TEST(Vibration, ACrashRumblesOnlyWithTheOptionOn) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    testsupport::PhysicsScene scene;
    // The option is stored before the vehicle and its rumble component are made.
    option_keys::Vibration.write(scene.engine.prefs(), on ? 1 : 0);
    scene.staticBox("Ground", {0, -0.5f, 0}, {400, 1, 400});
    scene.staticBox("Wall", {0, 2, 20}, {20, 4, 1});
    auto& car = scene.world().createObject("Car");
    car.transform().setPosition({0, 0.3f, 0});
    engine::VehicleController& vehicle = engine::makeVehicle(car, engine::VehicleTuning{});
    car.addComponent<ImpactRumble>();
    // The car starts 0.3 above the ground and gets these steps to settle before it is given speed.
    scene.steps(25);
    vehicle.setCurrentSpeedKmh(60);
    bool rumbled = false;
    // Takes the request after every step and stops at the first one. With the option off, all 100
    // steps must pass without any.
    for (int i = 0; i < 100 && !rumbled; ++i) {
      scene.steps(1);
      rumbled = scene.engine.input().takeRumble().has_value();
    }
    EXPECT_EQ(rumbled, on);
  }
}

}  // namespace
}  // namespace offroad
