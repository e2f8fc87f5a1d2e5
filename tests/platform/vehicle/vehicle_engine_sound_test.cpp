// The engine sound loops while the vehicle exists and its pitch follows engine speed.
#include "platform/vehicle/vehicle_engine_sound.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/vehicle/vehicle_builder.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "support/physics_scene.h"

namespace {

TEST(VehicleEngineSound, PitchAndVolumeFollowRevsAndThrottle) {
  engine::VehicleEngineSound s;
  // The values fit straight lines: pitch is 0.7 + 1.2 x input and volume 0.35 + 0.45 x input, so
  // 0.5 gives 1.3 and 0.575. Input above 1 is held at 1. At -1 the pitch stays at its lowest,
  // while the volume uses the size of the input and reaches 0.8.
  const struct {
    float input, pitch, volume;
  } cases[] = {{0, 0.7f, 0.35f}, {1, 1.9f, 0.8f}, {0.5f, 1.3f, 0.575f}, {2, 1.9f, 0.8f}, {-1, 0.7f, 0.8f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_NEAR(s.pitchFor(c.input), c.pitch, 1e-5f);
    EXPECT_NEAR(s.volumeFor(c.input), c.volume, 1e-5f);  // reverse throttle counts as throttle
  }
}

TEST(VehicleEngineSound, RevvingRaisesThePitchOfTheLoopingClip) {
  engine::EngineConfig config = testsupport::physicsConfig();
  config.assetsDir = OFFROAD_SOURCE_ASSETS;  // the shipped engine loop
  engine::Engine e(config);
  e.addSubsystem(std::make_unique<engine::PhysicsWorld>(e));
  // Has to come before addEngineSound, which adds no sound component when the engine has no audio
  // system, as the last test here shows.
  e.addSubsystem(engine::createAudioSystem(e, false));
  auto& ground = e.world().createObject("Ground");
  ground.transform().setPosition({0, -0.5f, 0});
  ground.addComponent<engine::BoxCollider>(engine::Vec3{2000, 1, 2000});
  auto steps = [&](int n) {
    for (int i = 0; i < n; ++i) e.runFrame();
  };
  auto& car = e.world().createObject("Car");
  car.transform().setPosition({0, 0.3f, 0});
  engine::VehicleController& vehicle = engine::makeVehicle(car, engine::VehicleTuning{});
  engine::addEngineSound(car);
  auto* source = car.getComponent<engine::AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->loop());
  // These frames run without throttle, so the pitch read after them is the idle one that the
  // revving is measured against.
  steps(25);
  EXPECT_TRUE(source->isPlaying());
  const float idle = source->pitch();
  engine::DriverInput full;
  full.throttle = 1;
  vehicle.setDriverInput(full);
  steps(100);
  // Compares with the measured idle pitch, so the test does not depend on the exact engine speed
  // that 100 frames of throttle reach.
  EXPECT_GT(source->pitch(), idle + 0.1f);
}

TEST(VehicleEngineSound, NoAudioSystemMeansNoSound) {
  testsupport::PhysicsScene scene;
  auto& car = scene.world().createObject("Car");
  engine::makeVehicle(car, engine::VehicleTuning{});
  engine::addEngineSound(car);
  // The component itself is absent, not just silent, so callers may add an engine sound without
  // first asking whether audio exists.
  EXPECT_EQ(car.getComponent<engine::VehicleEngineSound>(), nullptr);
}

}  // namespace
