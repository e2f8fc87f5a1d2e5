// Cost of one fixed physics step in a level-sized scene: one vehicle driving on a
// 256 x 256 height field among 200 static boxes and 50 trigger volumes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench_util.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/height_field_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/vehicle/vehicle_builder.h"
#include "platform/vehicle/vehicle_controller.h"

namespace {

constexpr int Samples = 256;
constexpr float Cell = 2.0f;

float terrainHeight(float x, float z) { return 1.5f * std::sin(x * 0.05f) * std::cos(z * 0.04f) + 0.3f * std::sin(x * 0.3f + z * 0.2f); }

void BM_PhysicsStepVehicleTerrainBoxesTriggers(benchmark::State& state) {
  engine::EngineConfig config;
  config.frameStepSec = engine::Time::FixedStepSec;
  engine::Engine e(config);
  auto& physics = e.addSubsystem(std::make_unique<engine::PhysicsWorld>(e));
  auto& world = e.world();

  auto& terrain = world.createObject("Terrain");
  std::vector<float> heights(static_cast<size_t>(Samples * Samples));
  for (int r = 0; r < Samples; ++r)
    for (int c = 0; c < Samples; ++c)
      heights[static_cast<size_t>(r * Samples + c)] = terrainHeight(static_cast<float>(c) * Cell, static_cast<float>(r) * Cell);
  terrain.addComponent<engine::HeightFieldCollider>().setHeights(Samples, Samples, Cell, std::move(heights));

  // Fixed pseudo-random placement, so every run measures the same scene.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  const float extent = (Samples - 1) * Cell;
  const float mid = extent * 0.5f;
  // Rocks keep clear of the circle the vehicle drives around the middle.
  for (int placed = 0; placed < 200;) {
    const float x = 20 + next() * (extent - 40), z = 20 + next() * (extent - 40);
    if (std::hypot(x - mid, z - mid) < 40) continue;
    ++placed;
    auto& box = world.createObject("Rock");
    box.transform().setPosition({x, terrainHeight(x, z) + 0.5f, z});
    box.addComponent<engine::BoxCollider>(engine::Vec3(1.5f + next() * 2, 1.5f, 1.5f + next() * 2));
  }
  for (int i = 0; i < 50; ++i) {
    const float x = 20 + next() * (extent - 40), z = 20 + next() * (extent - 40);
    auto& volume = world.createObject("Checkpoint");
    volume.transform().setPosition({x, terrainHeight(x, z) + 2, z});
    volume.addComponent<engine::BoxCollider>(engine::Vec3(8, 4, 2)).setTrigger(true);
  }
  auto& car = world.createObject("Car");
  car.transform().setPosition({mid, terrainHeight(mid, mid) + 0.5f, mid});
  auto& vehicle = engine::makeVehicle(car, engine::VehicleTuning{});
  engine::DriverInput input;
  input.throttle = 0.5f;
  input.steering = 0.4f;  // circles, so it stays on the field
  vehicle.setDriverInput(input);
  for (int i = 0; i < 100; ++i) physics.step(engine::Time::FixedStepSec);

  {
    benchutil::FrameShare share(state);
    for (auto _ : state) physics.step(engine::Time::FixedStepSec);
  }
  state.counters["speed_kmh"] = vehicle.currentSpeedKmh();
}
BENCHMARK(BM_PhysicsStepVehicleTerrainBoxesTriggers)->Unit(benchmark::kMicrosecond);

}  // namespace
