// Cost of a rendered gameplay frame at 1280x720: the real gameplay scene of every
// shipped level of the three environments (the second plays the first one's level files
// in its own colours and sky), built by the game and driven as a player would (tour skipped, objective dismissed,
// throttle held, so the HUD, the dust and the tyre marks are all there), drawn headless
// at each quality level; and the same frames through the null renderer (the CPU side
// alone). Counters: "pct_of_budget" is the frame against its quality level's budget
// (quality 0: 8 ms, 1: 16.7 ms, 2: 25 ms); "shadow_ms", "camera_ms", "overlay_ms" and
// "gui_ms" split a frame into the renderer's passes, measured over extra frames in
// which the renderer waits for the GPU at each pass's end. Set OFFROAD_BENCH_SHOT to a
// path prefix to save one frame of each run as PREFIX_e<environment>_l<level>_q<quality>.png
// (menu screens as PREFIX_<scene>.png).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench_util.h"
#include "content/game.h"
#include "platform/app/script.h"
#include "platform/audio/audio_system.h"
#include "platform/physics/physics_world.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/render_system.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/ui_system.h"
#include "state/pref_keys.h"

namespace {

constexpr int EnvironmentCount = 3;
constexpr int LevelCount = 10;
constexpr double BudgetMs[] = {8.0, 1000.0 / 60.0, 25.0};

// The level started the way the game starts it, driving after the objective screen.
struct GameplayRun {
  std::unique_ptr<engine::Engine> engine;
  engine::RenderSystem* renderer = nullptr;
  engine::ScriptRunner* script = nullptr;

  bool start(int environment, int level, int quality, engine::RenderBackend kind) {
    engine::EngineConfig config;
    config.headless = true;
    config.manualClock = true;
    config.assetsDir = OFFROAD_SOURCE_ASSETS;
    engine = std::make_unique<engine::Engine>(config);
    offroad::keys::FreeMode.write(engine->prefs(), 0);
    offroad::keys::EnvironmentType.write(engine->prefs(), environment);
    if (auto set = offroad::environmentKeys(environment)) set->selectedLevel.write(engine->prefs(), level);
    std::vector<engine::ScriptCommand> commands;
    if (engine::parseScript("wait 0.5\nclick SkipTourButton\nclick StartButton\nclick GotItButton\nkey Up down\n", commands)) return false;
    script = &engine->addSubsystem(std::make_unique<engine::ScriptRunner>(std::move(commands), nullptr));
    engine->addSubsystem(std::make_unique<engine::UiSystem>());
    engine->addSubsystem(std::make_unique<engine::PhysicsWorld>(*engine));
    renderer = &engine->addSubsystem(engine::createRenderSystem(*engine, kind));
    if (renderer->backend() != kind) return false;
    engine->addSubsystem(engine::createAudioSystem(*engine, false));
    offroad::registerGame(*engine);
    // The level is built at the quality in force, as when the game starts it (some of
    // its parts, the lake's reflection texture, are sized by it).
    offroad::keys::QualitySetting.write(engine->prefs(), 3 - quality);
    engine->app().setQualityLevel(quality);
    engine->scenes().startWith("Gameplay");
    engine->app().setQualityLevel(quality);
    // Through the objective screen, then two seconds of driving: dust and marks build up.
    for (int i = 0; i < 60 * 2 + 30; ++i) engine->runFrame();
    engine->app().setQualityLevel(quality);
    renderer->waitForGpu();
    return true;
  }
};

void runLevel(benchmark::State& state, engine::RenderBackend kind) {
  const int environment = static_cast<int>(state.range(0));
  const int level = static_cast<int>(state.range(1));
  const int quality = static_cast<int>(state.range(2));
  GameplayRun run;
  if (!run.start(environment, level, quality, kind)) {
    state.SkipWithError("the gameplay scene cannot start with this renderer here");
    return;
  }
  engine::Engine& e = *run.engine;
  const auto begin = std::chrono::steady_clock::now();
  {
    benchutil::FrameShare share(state);
    for (auto _ : state) {
      e.runFrame();
      run.renderer->waitForGpu();
    }
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count() /
                    static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["pct_of_budget"] = ms / BudgetMs[quality] * 100.0;
  const engine::RenderStats& s = run.renderer->lastFrameStats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["triangles"] = static_cast<double>(s.triangles);
  if (engine::RenderPassTimes* passes = engine::renderPassTimes(*run.renderer)) {
    passes->reset();
    passes->enabled = true;
    for (int i = 0; i < 30; ++i) e.runFrame();
    passes->enabled = false;
    const double n = std::max(passes->frames, 1);
    state.counters["shadow_ms"] = passes->shadowMs / n;
    state.counters["camera_ms"] = passes->cameraMs / n;
    state.counters["overlay_ms"] = passes->overlayMs / n;
    state.counters["gui_ms"] = passes->guiMs / n;
  }
  if (const char* shot = std::getenv("OFFROAD_BENCH_SHOT"); shot && kind == engine::RenderBackend::Headless)
    engine::saveScreenshot(e, std::string(shot) + "_e" + std::to_string(environment) + "_l" + std::to_string(level) +
                                  "_q" + std::to_string(quality) + ".png");
}

void BM_GameplayFrameHeadless(benchmark::State& state) { runLevel(state, engine::RenderBackend::Headless); }
// The time is the wall time; the CPU time is that of every thread of the process, the
// rasteriser's included: the work a frame takes, which moves less than the wall time
// when other processes load the machine.
BENCHMARK(BM_GameplayFrameHeadless)
    ->ArgsProduct({benchmark::CreateDenseRange(0, EnvironmentCount - 1, 1), benchmark::CreateDenseRange(0, LevelCount - 1, 1),
                   {2, 1, 0}})
    ->ArgNames({"environment", "level", "quality"})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The menu screens over the painted backdrop (splash, level grid) and over the 3D world
// (main menu, garage), drawn headless at 1280x720 at quality 2.
const char* const MenuScenes[] = {"Splash", "LevelSelection", "MainMenu", "VehicleSelection"};

void BM_MenuFrameHeadless(benchmark::State& state) {
  engine::EngineConfig config;
  config.headless = true;
  config.manualClock = true;
  config.assetsDir = OFFROAD_SOURCE_ASSETS;
  engine::Engine e(config);
  e.addSubsystem(std::make_unique<engine::UiSystem>());
  e.addSubsystem(std::make_unique<engine::PhysicsWorld>(e));
  auto& renderer = e.addSubsystem(engine::createRenderSystem(e, engine::RenderBackend::Headless));
  if (renderer.backend() != engine::RenderBackend::Headless) {
    state.SkipWithError("no OpenGL through EGL here");
    return;
  }
  e.addSubsystem(engine::createAudioSystem(e, false));
  offroad::registerGame(e);
  const std::string scene = MenuScenes[state.range(0)];
  state.SetLabel(scene);
  e.scenes().startWith(scene);
  for (int i = 0; i < 5; ++i) e.runFrame();
  if (const char* shot = std::getenv("OFFROAD_BENCH_SHOT"))
    engine::saveScreenshot(e, std::string(shot) + "_" + scene + ".png");
  // The passes first and a fixed count of frames: the splash hands over to the menu
  // after a second (60 frames).
  if (engine::RenderPassTimes* passes = engine::renderPassTimes(renderer)) {
    passes->reset();
    passes->enabled = true;
    for (int i = 0; i < 15; ++i) e.runFrame();
    passes->enabled = false;
    const double n = std::max(passes->frames, 1);
    state.counters["camera_ms"] = passes->cameraMs / n;
    state.counters["overlay_ms"] = passes->overlayMs / n;
    state.counters["gui_ms"] = passes->guiMs / n;
  }
  renderer.waitForGpu();
  for (auto _ : state) {
    e.runFrame();
    renderer.waitForGpu();
  }
}
BENCHMARK(BM_MenuFrameHeadless)
    ->DenseRange(0, static_cast<int>(std::size(MenuScenes)) - 1)
    ->ArgName("scene")
    ->Iterations(36)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_GameplayFrameNullRenderer(benchmark::State& state) { runLevel(state, engine::RenderBackend::Null); }
BENCHMARK(BM_GameplayFrameNullRenderer)
    ->ArgsProduct({benchmark::CreateDenseRange(0, EnvironmentCount - 1, 1), benchmark::CreateDenseRange(0, LevelCount - 1, 1),
                   {2}})
    ->ArgNames({"environment", "level", "quality"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
