// Steady frames: heap allocations per frame of the gameplay scene (level 0, null
// renderer), and the per-frame cost of finding cameras and canvases as the number of
// unrelated components grows.
#include <benchmark/benchmark.h>

#include "bench_util.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"
#include "support/alloc_counter.h"
#include "support/gameplay_frames.h"

namespace {

// The timed frames run on to the finish; only the first second of them is steady driving
// (down the valley road, before the first gate), so allocations are counted over that
// second alone. The whole run's count, gates and finish included, stays beside it.
constexpr benchmark::IterationCount SteadyFrames = 60;

void BM_GameplayFrameLevel0(benchmark::State& state) {
  testsupport::GameplayFrames game;
  const testsupport::AllocationScope allocations;
  uint64_t steadyAllocations = 0;
  {
    benchutil::FrameShare share(state);
    benchmark::IterationCount frame = 0;
    for (auto _ : state) {
      game.runFrames(1);
      if (++frame == SteadyFrames) steadyAllocations = allocations.now();
    }
  }
  state.counters["steady_allocs_per_frame"] =
      static_cast<double>(steadyAllocations) / static_cast<double>(SteadyFrames);
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations.now()) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_GameplayFrameLevel0)->Iterations(900)->Unit(benchmark::kMicrosecond);

// The same scene, driving frames only: the 300 frames after the warm-up end before the
// first lap is done (the finish comes after about 340), so every timed frame has the
// vehicle, its physics, its dust and marks and the full HUD.
void BM_DrivingFrameLevel0(benchmark::State& state) {
  testsupport::GameplayFrames game;
  benchutil::FrameShare share(state);
  for (auto _ : state) game.runFrames(1);
}
BENCHMARK(BM_DrivingFrameLevel0)->Iterations(300)->Unit(benchmark::kMicrosecond);

// A plain component on each of `count` objects, beside three cameras and four canvases.
class Marker : public engine::Component {
  ENGINE_COMPONENT(Marker)
};

void populate(engine::Engine& e, int count) {
  for (int i = 0; i < count; ++i) e.world().createObject("Filler").addComponent<Marker>();
  for (int i = 0; i < 3; ++i) {
    auto& cam = e.world().createObject("Camera").addComponent<engine::Camera>();
    cam.depth = static_cast<float>(3 - i);
    cam.isMainCamera = i == 0;
  }
  for (int i = 0; i < 4; ++i) e.world().createObject("Canvas").addComponent<engine::Canvas>().sortOrder = 4 - i;
}

// What a renderer looks up every frame: the cameras in order, the main camera and the
// canvases in draw order.
void BM_CameraAndCanvasFinds(benchmark::State& state) {
  engine::Engine e;
  populate(e, static_cast<int>(state.range(0)));
  size_t found = 0;
  std::vector<engine::Camera*> cameras;
  std::vector<engine::Canvas*> canvases;
  for (auto _ : state) {
    engine::camerasInRenderOrder(e, cameras);
    found += cameras.size();
    found += engine::mainCamera(e.world()) != nullptr;
    engine::UiSystem::canvasesInDrawOrder(e, canvases);
    found += canvases.size();
  }
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_CameraAndCanvasFinds)->Arg(500)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A whole frame with the null renderer and the UI system over the same world.
void BM_FrameWithUnrelatedComponents(benchmark::State& state) {
  engine::Engine e;
  e.addSubsystem(std::make_unique<engine::UiSystem>());
  e.addSubsystem(engine::createRenderSystem(e, engine::RenderBackend::Null));
  populate(e, static_cast<int>(state.range(0)));
  for (int i = 0; i < 10; ++i) e.runFrame();
  const testsupport::AllocationScope allocations;
  for (auto _ : state) e.runFrame();
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations.now()) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_FrameWithUnrelatedComponents)->Arg(500)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
