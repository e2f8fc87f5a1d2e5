// Cost of one fixed physics step in a level-sized scene: vehicles driving on a 256 x 256
// height field among 200 static boxes and 50 trigger volumes. The arguments add static
// boxes that nothing touches (a step must not grow with them) and more vehicles (each
// costs its own wheel casts and contacts).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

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

struct VehicleScene {
  std::unique_ptr<engine::Engine> engine;
  engine::PhysicsWorld* physics = nullptr;
  std::vector<engine::VehicleController*> vehicles;

  VehicleScene(int extraStatics, int vehicleCount) {
    engine::EngineConfig config;
    config.frameStepSec = engine::Time::FixedStepSec;
    engine = std::make_unique<engine::Engine>(config);
    physics = &engine->addSubsystem(std::make_unique<engine::PhysicsWorld>(*engine));
    auto& world = engine->world();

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
    // The first vehicle circles the middle, the others circles of their own beside it.
    std::vector<engine::Vec3> centres;
    for (int v = 0; v < vehicleCount || v == 0; ++v) {
      const float dx = v == 0 ? 0.0f : (v % 2 ? 90.0f : -90.0f), dz = v < 3 ? 0.0f : 90.0f * ((v - 1) / 2);
      centres.push_back({mid + dx, 0, mid + dz});
    }
    auto clear = [&centres](float x, float z) {
      for (const engine::Vec3& c : centres)
        if (std::hypot(x - c.x, z - c.z) < 40) return false;
      return true;
    };
    // Rocks keep clear of the circles the vehicles drive.
    for (int placed = 0; placed < 200;) {
      const float x = 20 + next() * (extent - 40), z = 20 + next() * (extent - 40);
      if (!clear(x, z)) continue;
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
    // Far from the drive, in rows beyond the field's edge: nothing ever comes near them.
    for (int i = 0; i < extraStatics; ++i) {
      auto& box = world.createObject("Far");
      box.transform().setPosition({extent + 20 + static_cast<float>(i % 200) * 3, 0.5f, static_cast<float>(i / 200) * 3});
      box.addComponent<engine::BoxCollider>(engine::Vec3(1, 1, 1));
    }
    for (int v = 0; v < vehicleCount; ++v) {
      const float x = centres[static_cast<size_t>(v)].x, z = centres[static_cast<size_t>(v)].z;
      auto& car = world.createObject("Car");
      car.transform().setPosition({x, terrainHeight(x, z) + 0.5f, z});
      auto& vehicle = engine::makeVehicle(car, engine::VehicleTuning{});
      engine::DriverInput input;
      input.throttle = 0.5f;
      input.steering = 0.4f;  // circles, so it stays in its clearing
      vehicle.setDriverInput(input);
      vehicles.push_back(&vehicle);
    }
    for (int i = 0; i < 100; ++i) physics->step(engine::Time::FixedStepSec);
  }
};

void BM_PhysicsStepVehicleTerrainBoxesTriggers(benchmark::State& state) {
  VehicleScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  {
    benchutil::FrameShare share(state);
    for (auto _ : state) scene.physics->step(engine::Time::FixedStepSec);
  }
  // Slowest vehicle: a stuck one would make the step look cheaper than driving.
  double slowest = scene.vehicles.empty() ? 0.0 : 1e9;
  for (auto* v : scene.vehicles) slowest = std::min(slowest, static_cast<double>(v->currentSpeedKmh()));
  state.counters["slowest_kmh"] = slowest;
}
BENCHMARK(BM_PhysicsStepVehicleTerrainBoxesTriggers)
    ->ArgNames({"far_statics", "vehicles"})
    ->Args({0, 1})
    ->Args({20000, 1})
    ->Args({0, 0})
    ->Args({20000, 0})
    ->Args({0, 2})
    ->Args({0, 4})
    // 100 s of driving: long enough to measure, short enough that no vehicle drifts out
    // of its clearing into a rock (a stuck vehicle steps cheaper).
    ->Iterations(5000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
