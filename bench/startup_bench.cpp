// Start-up to an interactive main menu with OpenGL: the engine and its subsystems made
// the way the command line makes them, the main menu built and its first frame drawn
// headless at 1280x720. One iteration is one start; run the binary once per round
// (scripts/bench does) so that every start is a cold one. Counters split the start:
// "context_ms" (the EGL context and the renderer's GL objects), "build_ms" (the scene),
// "first_frame_ms" (the first frame: fonts baked, shaders and textures uploaded) and
// "second_frame_ms" (a steady frame, for comparison).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "content/game.h"
#include "platform/audio/audio_system.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_system.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/ui_system.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point& mark) {
  const auto now = Clock::now();
  const double ms = std::chrono::duration<double, std::milli>(now - mark).count();
  mark = now;
  return ms;
}

void BM_StartUpToMainMenu(benchmark::State& state) {
  double context = 0, build = 0, first = 0, second = 0;
  for (auto _ : state) {
    auto mark = Clock::now();
    engine::EngineConfig config;
    config.headless = true;
    config.manualClock = true;
    config.assetsDir = OFFROAD_SOURCE_ASSETS;
    auto e = std::make_unique<engine::Engine>(config);
    e->addSubsystem(std::make_unique<engine::UiSystem>());
    e->addSubsystem(std::make_unique<engine::PhysicsWorld>(*e));
    auto& renderer = e->addSubsystem(engine::createRenderSystem(*e, engine::RenderBackend::Headless));
    if (renderer.backend() != engine::RenderBackend::Headless) {
      state.SkipWithError("no OpenGL through EGL here");
      return;
    }
    e->addSubsystem(engine::createAudioSystem(*e, false));
    const double c = msSince(mark);
    offroad::registerGame(*e);
    e->scenes().startWith("MainMenu");
    const double b = msSince(mark);
    e->runFrame();
    renderer.waitForGpu();
    const double f = msSince(mark);
    state.SetIterationTime((c + b + f) / 1000.0);
    e->runFrame();
    renderer.waitForGpu();
    second += msSince(mark);
    context += c;
    build += b;
    first += f;
    e.reset();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["context_ms"] = context / n;
  state.counters["build_ms"] = build / n;
  state.counters["first_frame_ms"] = first / n;
  state.counters["second_frame_ms"] = second / n;
}
// The time is the start alone: the second frame and the shutdown are not part of it.
BENCHMARK(BM_StartUpToMainMenu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
