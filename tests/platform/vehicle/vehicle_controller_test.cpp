/*
 * Drives simulated vehicles through a physics scene and checks what the controller makes of the
 * driver's input: speed, heading, gear, wheel contact, surface, drive force, steering angle and
 * engine sound. Each test builds a Drive, which places one vehicle in a fresh scene, and most let
 * it settle before holding an input for a time or until a condition is met. The results are then
 * read back from the controller, the car's transform or its rigid body. Forward is +z at zero yaw
 * and speeds are in km/h, negative when rolling backwards.
 */
#include "platform/vehicle/vehicle_controller.h"

#include <array>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/physics/height_field_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/ground_surface.h"
#include "platform/vehicle/vehicle_builder.h"
#include "support/physics_scene.h"

using engine::DriveType;
using engine::DriverInput;
using engine::Surface;
using engine::Vec3;
using engine::VehicleController;
using engine::VehicleTuning;
using testsupport::PhysicsScene;

namespace {

constexpr int StepsPerSecond = 50;

// Five vehicles across the range the game offers, from a heavy truck to a light buggy.
std::vector<VehicleTuning> fleet() {
  // Tests pick vehicles by position: 0 truck, 1 jeep, 2 pickup, 3 rally, 4 buggy. Inserting or
  // reordering entries silently changes which vehicle they drive. Fields not set here keep the
  // VehicleTuning defaults.
  std::vector<VehicleTuning> out;
  VehicleTuning truck;
  truck.name = "truck";
  truck.massKg = 2600;
  truck.topSpeedKmh = 95;
  truck.engineForceN = 11000;
  truck.driveType = DriveType::AllWheel;
  truck.chassisSize = {2.1f, 1.2f, 5.0f};
  truck.chassisCenter = {0, 1.3f, 0};
  truck.centerOfMass = {0, 0.7f, 0};
  truck.wheelbase = 3.2f;
  truck.trackWidth = 1.8f;
  truck.wheelRadius = 0.5f;
  out.push_back(truck);
  VehicleTuning jeep;
  jeep.name = "jeep";
  jeep.massKg = 1800;
  jeep.topSpeedKmh = 115;
  jeep.engineForceN = 8500;
  jeep.driveType = DriveType::AllWheel;
  out.push_back(jeep);
  VehicleTuning pickup;
  pickup.name = "pickup";
  pickup.massKg = 2000;
  pickup.topSpeedKmh = 125;
  pickup.engineForceN = 9000;
  pickup.driveType = DriveType::RearWheel;
  out.push_back(pickup);
  VehicleTuning rally;
  rally.name = "rally";
  rally.massKg = 1300;
  rally.topSpeedKmh = 145;
  rally.engineForceN = 7500;
  rally.driveType = DriveType::FrontWheel;
  rally.chassisSize = {1.8f, 0.8f, 4.1f};
  rally.chassisCenter = {0, 0.95f, 0};
  rally.centerOfMass = {0, 0.45f, 0.1f};
  rally.wheelRadius = 0.36f;
  rally.suspensionRestLength = 0.32f;
  out.push_back(rally);
  VehicleTuning buggy;
  buggy.name = "buggy";
  buggy.massKg = 950;
  buggy.topSpeedKmh = 160;
  buggy.engineForceN = 6500;
  buggy.driveType = DriveType::RearWheel;
  buggy.chassisSize = {1.7f, 0.7f, 3.6f};
  buggy.chassisCenter = {0, 0.9f, 0};
  buggy.centerOfMass = {0, 0.45f, 0};
  buggy.wheelbase = 2.5f;
  buggy.wheelRadius = 0.38f;
  out.push_back(buggy);
  return out;
}

// The scene's world creates the car, so both pointers are good only as long as this object's scene
// lives.
struct Drive {
  PhysicsScene scene;
  engine::SceneObject* car = nullptr;
  VehicleController* vehicle = nullptr;

  explicit Drive(const VehicleTuning& tuning, bool flatGround = true) {
    // The box is one metre thick and centred at y = -0.5, so its top lies at y = 0, the height the
    // settling tests compare the origin with. Pass flatGround = false when a test lays its own
    // ground.
    if (flatGround) scene.staticBox("Ground", {0, -0.5f, 0}, {6000, 1, 6000});
    car = &scene.world().createObject("Car");
    car->setTag("PlayerCar");
    // The car starts 0.3 m up and drops onto its wheels, which is why tests first hold an empty
    // input.
    car->transform().setPosition({0, 0.3f, 0});
    vehicle = &engine::makeVehicle(*car, tuning);
  }
  // The input is set once and stays in force for the steps that follow, and after this returns,
  // until another is set. Seconds become whole steps with any fraction dropped: 0.7 s is 35 steps.
  void hold(const DriverInput& input, float seconds) {
    vehicle->setDriverInput(input);
    scene.steps(static_cast<int>(seconds * StepsPerSecond));
  }
  // Holds `input` until `done`; false after `seconds`.
  bool holdUntil(const DriverInput& input, const std::function<bool()>& done, float seconds) {
    vehicle->setDriverInput(input);
    return scene.stepUntil(done, static_cast<int>(seconds * StepsPerSecond));
  }
  float speed() const { return vehicle->currentSpeedKmh(); }
  Vec3 position() const { return car->transform().position(); }
  // 1 is level, 0 lying on a side and -1 on the roof. A limit of 0.999 allows a tilt of about 2.5
  // degrees, 0.95 about 18.
  float uprightness() const { return glm::dot(car->transform().up(), Vec3(0, 1, 0)); }
};

DriverInput throttle(float amount = 1, float steering = 0) {
  DriverInput in;
  in.throttle = amount;
  in.steering = steering;
  return in;
}

DriverInput brake(float amount = 1) {
  DriverInput in;
  in.brake = amount;
  return in;
}

}  // namespace

TEST(VehicleController, SettlesOnItsWheelsWithTheOriginOnTheGround) {
  Drive d(fleet()[1]);
  d.hold({}, 2);
  EXPECT_NEAR(d.position().y, 0.0f, 0.05f);
  EXPECT_GT(d.uprightness(), 0.999f);
  for (int i = 0; i < VehicleController::WheelCount; ++i) EXPECT_TRUE(d.vehicle->wheelInContact(i)) << i;
  EXPECT_NEAR(d.speed(), 0.0f, 0.1f);
}

TEST(VehicleController, EachVehicleReachesItsOwnTopSpeedAndBrakesToAStop) {
  for (const VehicleTuning& t : fleet()) {
    SCOPED_TRACE(t.name);
    Drive d(t);
    d.hold({}, 1);
    // The wait ends at 97% of top speed, 92.15 km/h for the 95 km/h truck. Ten more seconds at
    // full throttle then show that the speed holds there and does not creep past the limit.
    ASSERT_TRUE(d.holdUntil(throttle(), [&] { return d.speed() > 0.97f * t.topSpeedKmh; }, 90))
        << "reached only " << d.speed() << " km/h";
    d.hold(throttle(), 10);
    EXPECT_NEAR(d.speed(), t.topSpeedKmh, 0.03f * t.topSpeedKmh);
    EXPECT_LE(d.speed(), t.topSpeedKmh * 1.001f);
    EXPECT_GT(d.uprightness(), 0.99f);
    EXPECT_EQ(d.vehicle->currentGear(), t.gearCount);
    EXPECT_GT(d.vehicle->engineRpm(), 0.9f);

    // A full stop from top speed within a few seconds and with the nose straight on.
    const Vec3 heading = d.car->transform().forward();
    ASSERT_TRUE(d.holdUntil(brake(), [&] { return d.speed() < 0.5f; }, 12)) << "still at " << d.speed() << " km/h";
    // The brake has to be let go once the car has stopped, because a brake held at a standstill
    // drives the vehicle backwards.
    d.hold({}, 1);
    EXPECT_NEAR(d.speed(), 0.0f, 0.5f);
    // Compares with the heading taken just before braking; 0.99 lets the nose swing by about 8
    // degrees.
    EXPECT_GT(glm::dot(d.car->transform().forward(), heading), 0.99f);
  }
}

TEST(VehicleController, TurnsTheWayItIsSteeredAtLowAndHighSpeed) {
  struct Case {
    const char* name;
    float steering;
    float speedKmh;
    float sign;  // of the heading change: right turns are clockwise from above (+yaw)
  };
  const Case cases[] = {
      {"right, slow", 1, 30, 1}, {"left, slow", -1, 30, -1}, {"right, fast", 1, 90, 1}, {"left, fast", -1, 90, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drive d(fleet()[1]);
    d.hold({}, 0.5f);
    ASSERT_TRUE(d.holdUntil(throttle(), [&] { return d.speed() > c.speedKmh; }, 40));
    const Vec3 before = d.car->transform().forward();
    d.hold(throttle(0.4f, c.steering), 1.5f);
    const Vec3 after = d.car->transform().forward();
    // For level headings the bracket is the sine of the yaw change: from (0, 0, 1) to (0.5, 0,
    // 0.866) it is 0.5, a right turn of 30 degrees. The clamp keeps rounding from pushing asin
    // outside its domain and giving NaN. Past 90 degrees the result shrinks again, so a turn of
    // 120 would read as 60.
    const float turn = std::asin(std::clamp(before.z * after.x - before.x * after.z, -1.0f, 1.0f)) * engine::Rad2Deg;
    EXPECT_GT(turn * c.sign, 10.0f) << "turned " << turn << " degrees";
    EXPECT_GT(d.uprightness(), 0.95f);
    // The car also moved to that side of its old heading.
    EXPECT_GT(c.sign * d.position().x, 1.0f);
  }
}

TEST(VehicleController, DriveTypeDrivesTheWheelsItNames) {
  struct Case {
    DriveType type;
    bool driven[4];
  };
  // Wheels 0 and 1 are the front pair, 2 and 3 the rear pair.
  const Case cases[] = {{DriveType::FrontWheel, {true, true, false, false}},
                        {DriveType::RearWheel, {false, false, true, true}},
                        {DriveType::AllWheel, {true, true, true, true}}};
  // One vehicle, switched while driving.
  Drive d(fleet()[1]);
  d.hold(throttle(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    d.vehicle->setDriveType(c.type);
    // A few steps under throttle let the new drive type reach the wheel forces before they are
    // read.
    d.hold(throttle(), 0.2f);
    EXPECT_EQ(d.vehicle->driveType(), c.type);
    for (int w = 0; w < 4; ++w) {
      EXPECT_EQ(d.vehicle->wheelIsDriven(w), c.driven[w]) << w;
      if (c.driven[w]) {
        EXPECT_GT(d.vehicle->wheelDriveForceN(w), 0.0f) << w;
      } else {
        EXPECT_EQ(d.vehicle->wheelDriveForceN(w), 0.0f) << w;
      }
    }
  }
}

TEST(VehicleController, OnlyDrivenWheelsOnGripPullTheVehicle) {
  // Ice under the front wheels, asphalt under the rear ones: in 0.7 s the car moves
  // less than a metre and a half, so neither axle changes ground.
  struct Case {
    DriveType type;
    float minKmh, maxKmh;
  };
  // Front drive has only the iced wheels to pull with and must hardly move. Rear drive has both
  // its wheels on the road. All-wheel drive gets a lower floor than rear drive, since part of its
  // force goes to the ice.
  const Case cases[] = {{DriveType::FrontWheel, 0, 1.5f}, {DriveType::RearWheel, 6, 30}, {DriveType::AllWheel, 3, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    VehicleTuning t = fleet()[1];
    t.driveType = c.type;
    Drive d(t, false);
    const float frontAxle = t.wheelbase * 0.5f;
    // The ice begins 0.35 m behind the front axle and runs forward for 50 m; the road ends 0.45 m
    // behind that axle. The 0.1 m gap keeps the boxes from overlapping, so each wheel has just one
    // surface under it.
    auto& ice = d.scene.staticBox("Ice", {0, -0.5f, frontAxle - 0.35f + 25}, {20, 1, 50});
    ice.addComponent<engine::GroundSurface>(Surface::Snow).gripScale = 0.02f;
    // This box has no GroundSurface, and the wheels on it are expected to report Asphalt.
    d.scene.staticBox("Road", {0, -0.5f, frontAxle - 0.45f - 25}, {20, 1, 50});
    d.hold({}, 1);
    d.hold(throttle(), 0.7f);
    EXPECT_EQ(d.vehicle->wheelSurface(0), Surface::Snow);
    EXPECT_EQ(d.vehicle->wheelSurface(3), Surface::Asphalt);
    EXPECT_GE(d.speed(), c.minKmh);
    EXPECT_LE(d.speed(), c.maxKmh);
  }
}

TEST(VehicleController, SoftGroundHoldsTheVehicleBack) {
  // Same throttle for three seconds on each kind of ground.
  const Surface kinds[] = {Surface::Asphalt, Surface::Dirt, Surface::Grass, Surface::Snow, Surface::Sand,
                           Surface::Mud};
  // Baseline for the other surfaces. Asphalt has to stay first in the list, or the kinds before it
  // would be compared with 0.
  float asphalt = 0;
  for (Surface kind : kinds) {
    SCOPED_TRACE(engine::surfaceName(kind));
    Drive d(fleet()[1], false);
    d.scene.staticBox("Ground", {0, -0.5f, 0}, {400, 1, 400}).addComponent<engine::GroundSurface>(kind);
    d.hold({}, 0.5f);
    d.hold(throttle(), 3);
    if (kind == Surface::Asphalt) asphalt = d.speed();
    if (kind == Surface::Sand || kind == Surface::Mud) {
      EXPECT_LT(d.speed(), asphalt * 0.9f);
    } else {
      EXPECT_LE(d.speed(), asphalt + 0.01f);
    }
    EXPECT_EQ(d.vehicle->wheelSurface(2), kind);
  }
}

TEST(VehicleController, BrakeHeldAtAStandstillReversesAndThrottleBrakesBackwardRoll) {
  Drive d(fleet()[2]);
  d.hold({}, 1);
  ASSERT_TRUE(d.holdUntil(brake(), [&] { return d.speed() < -10; }, 10));
  EXPECT_EQ(d.vehicle->currentGear(), -1);
  d.hold(brake(), 8);
  EXPECT_NEAR(d.speed(), -d.vehicle->tuning().reverseTopSpeedKmh, 1.5f);
  ASSERT_TRUE(d.holdUntil(throttle(), [&] { return d.speed() > -0.5f; }, 6));
  // The car started at z = 0 facing +z, so a negative z shows that it really travelled backwards.
  EXPECT_LT(d.position().z, -5.0f);
}

TEST(VehicleController, WritingASpeedSetsTheChassisVelocity) {
  Drive d(fleet()[3]);
  d.hold({}, 0.5f);
  ASSERT_TRUE(d.holdUntil(throttle(), [&] { return d.speed() > 80; }, 30));
  d.vehicle->setCurrentSpeedKmh(0.01f);
  // Read before any step is run: the written speed must show at once.
  EXPECT_NEAR(d.speed(), 0.01f, 1e-3f);
  auto& body = *d.car->getComponent<engine::RigidBody>();
  // 0.01 km/h is about 0.003 m/s. Taking the length of the whole velocity also catches sideways or
  // vertical motion left over from the drive.
  EXPECT_LT(glm::length(body.velocity()), 0.01f);
  d.hold({}, 0.5f);
  EXPECT_LT(std::abs(d.speed()), 1.0f);
  // And the other way: a standing car launched forward.
  d.vehicle->setCurrentSpeedKmh(54);
  // 54 km/h / 3.6 = 15 m/s.
  EXPECT_NEAR(glm::dot(body.velocity(), d.car->transform().forward()), 15.0f, 1e-3f);
}

TEST(VehicleController, ResetStandsAnOverturnedVehicleUprightOnTheSpot) {
  Drive d(fleet()[1]);
  d.car->transform().setPosition({12, 1.5f, -4});
  d.car->transform().setEulerAngles({0, 60, 175});  // on its roof, heading 60 degrees
  d.hold({}, 3);
  // If the car had rolled back onto its wheels by itself, the checks after the reset would prove
  // nothing, so the test stops here.
  ASSERT_LT(d.uprightness(), 0);
  // Taken after the fall, because the car may slide before it comes to rest.
  const Vec3 spot = d.position();
  d.vehicle->resetUpright();
  d.hold({}, 2);
  EXPECT_GT(d.uprightness(), 0.999f);
  EXPECT_NEAR(d.position().x, spot.x, 0.3f);
  EXPECT_NEAR(d.position().z, spot.z, 0.3f);
  EXPECT_NEAR(d.position().y, 0.0f, 0.05f);
  EXPECT_NEAR(d.car->transform().eulerAngles().y, 60.0f, 2.0f);
  EXPECT_NEAR(d.speed(), 0.0f, 0.2f);
}

TEST(VehicleController, RidesOverHeightFieldTerrain) {
  VehicleTuning t = fleet()[0];
  Drive d(t, false);
  // Rolling hills, 0.6 m high every 16 m, over 400 m.
  auto& terrain = d.scene.world().createObject("Terrain");
  // The 41 by 201 grid at 2 m spacing covers x from -40 to 40 and z from -20 to 380. World to
  // local is therefore +40 in x and +20 in z, as the clearance check below adds; the two must
  // change together.
  terrain.transform().setPosition({-40, 0, -20});
  const int cols = 41, rows = 201;
  std::vector<float> h(static_cast<size_t>(cols * rows));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      h[static_cast<size_t>(r * cols + c)] = 0.3f * std::sin(static_cast<float>(r) * 2.0f * engine::Pi / 8.0f) +
                                             0.1f * std::cos(static_cast<float>(c) * 0.7f);
  auto& field = terrain.addComponent<engine::HeightFieldCollider>();
  field.setHeights(cols, rows, 2.0f, h);
  terrain.addComponent<engine::GroundSurface>(Surface::Dirt);
  // The ground here is about 0.31 m high (column 20, row 10, on a crest), so the default start at
  // 0.3 m would put the origin just below it.
  d.car->transform().setPosition({0, 1.0f, 0});
  d.hold({}, 1);
  float lowestClearance = 10;
  int airborneSteps = 0;
  d.vehicle->setDriverInput(throttle(0.7f));
  for (int i = 0; i < 12 * StepsPerSecond; ++i) {
    d.scene.steps(1);
    const Vec3 p = d.position();
    lowestClearance = std::min(lowestClearance, p.y - field.heightAtLocal(p.x + 40, p.z + 20));
    int contacts = 0;
    for (int w = 0; w < 4; ++w) contacts += d.vehicle->wheelInContact(w) ? 1 : 0;
    if (contacts == 0) ++airborneSteps;
  }
  EXPECT_GT(d.position().z, 80.0f);
  EXPECT_GT(d.uprightness(), 0.95f);
  EXPECT_GT(lowestClearance, -0.3f);  // the origin never sinks far into the ground
  // Fewer than 50 of the 600 steps may pass with no wheel touching the ground.
  EXPECT_LT(airborneSteps, StepsPerSecond);
  EXPECT_EQ(d.vehicle->wheelSurface(0), Surface::Dirt);
}

TEST(VehicleController, SameInputsGiveBitIdenticalDrives) {
  auto run = [] {
    Drive d(fleet()[4]);
    d.hold({}, 0.5f);
    d.hold(throttle(1, 0.3f), 3);
    d.hold(throttle(1, -1), 1);
    DriverInput hand = throttle(0.5f, 1);
    hand.handbrake = true;
    d.hold(hand, 1);
    d.hold(brake(), 2);
    const Vec3 p = d.position();
    const engine::Quat q = d.car->transform().rotation();
    return std::vector<float>{p.x, p.y, p.z, q.w, q.x, q.y, q.z, d.speed()};
  };
  const auto a = run();
  const auto b = run();
  // Compares the raw bits, so even a difference in the last place fails, which a float tolerance
  // would hide.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

TEST(VehicleController, SteeringScalesSetHowFastTheWheelsTurnAndComeBack) {
  // The angle reached a tenth of a second after the input, turning in and coming back.
  auto angles = [](float rateScale, float returnScale) {
    Drive d(fleet()[1]);
    d.vehicle->steerRateScale = rateScale;
    d.vehicle->steerReturnScale = returnScale;
    d.hold({}, 0.5f);
    d.hold(throttle(0, 1), 0.1f);
    const float in = d.vehicle->steeringAngleDeg();
    // Another second of full steering lets the wheels reach their final angle, so the return is
    // measured from the same start whatever rateScale is.
    d.hold(throttle(0, 1), 1);
    const float full = d.vehicle->steeringAngleDeg();
    d.hold({}, 0.1f);
    // First the angle gained in 0.1 s, then the angle lost in 0.1 s after letting go.
    return std::array<float, 2>{in, full - d.vehicle->steeringAngleDeg()};
  };
  const auto usual = angles(1, 1);
  const auto quick = angles(1.5f, 1);
  const auto slowBack = angles(1, 0.5f);
  EXPECT_NEAR(quick[0], usual[0] * 1.5f, 0.3f);
  EXPECT_NEAR(quick[1], usual[1], 0.3f) << "sensitivity leaves the return alone";
  EXPECT_NEAR(slowBack[0], usual[0], 0.3f);
  EXPECT_NEAR(slowBack[1], usual[1] * 0.5f, 0.3f);
}

TEST(VehicleController, WheelObjectsFollowTheWheels) {
  Drive d(fleet()[1]);
  d.hold({}, 1);
  d.hold(throttle(1, 1), 0.5f);
  for (int i = 0; i < 4; ++i) {
    engine::SceneObject* w = d.vehicle->wheelObjects[static_cast<size_t>(i)].get();
    ASSERT_NE(w, nullptr);
    const Vec3 local = w->transform().localPosition();
    EXPECT_NEAR(std::abs(local.x), d.vehicle->tuning().trackWidth * 0.5f, 1e-3f) << i;
    // The tolerance leaves room for the suspension to move the wheel up and down.
    EXPECT_NEAR(local.y, d.vehicle->tuning().wheelRadius, 0.1f) << i;
  }
  // Front wheels show the steering, rear ones do not.
  const float frontYaw = d.vehicle->wheelObjects[0].get()->transform().localEulerAngles().y;
  // Makes the yaw signed: 20 stays 20, while 350 becomes 530, wraps to 170 and ends as -10.
  // Without this a wheel turned left could pass as a large right angle.
  EXPECT_GT(engine::wrapDegrees(frontYaw + 180) - 180, 5.0f);
}

TEST(VehicleController, EngineSoundHookFollowsTheEngine) {
  Drive d(fleet()[1]);
  std::vector<engine::EngineSound> heard;
  d.vehicle->onEngineSound = [&](const engine::EngineSound& s) { heard.push_back(s); };
  d.hold({}, 0.5f);
  ASSERT_FALSE(heard.empty());
  EXPECT_NEAR(heard.back().rpm, engine::Gearbox::IdleRpm, 0.02f);
  // Exact comparison, here and at full throttle below: the hook must report the driver's input
  // unsmoothed by then.
  EXPECT_EQ(heard.back().throttle, 0.0f);
  d.hold(throttle(), 3);
  EXPECT_GT(heard.back().rpm, engine::Gearbox::IdleRpm + 0.2f);
  EXPECT_EQ(heard.back().throttle, 1.0f);
  EXPECT_GT(heard.back().gear, 1);
}
