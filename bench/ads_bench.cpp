// Cost of the ad layer per frame: a frame with both banners up and nothing loading
// against the same frame without ads, and one hand-over of a network callback from its
// thread to the frame (the main thread waits for it at the frame's start).
#include <benchmark/benchmark.h>

#include <memory>

#include "ads/primary_ads.h"
#include "bench_util.h"
#include "platform/ads/ad_networks.h"
#include "platform/ads/callback_worker.h"
#include "platform/ads/simulated_ad_settings.h"
#include "platform/render/render_system.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_system.h"
#include "state/game_context.h"

namespace {

// A headless engine with the UI system and the null renderer; with `ads`, the primary
// client on the simulated network, its banners loaded.
std::unique_ptr<engine::Engine> makeEngine(bool ads) {
  auto e = std::make_unique<engine::Engine>();
  e->addSubsystem(std::make_unique<engine::UiSystem>());
  e->addSubsystem(engine::createRenderSystem(*e, engine::RenderBackend::Null));
  offroad::resetGameStatics();
  offroad::bindGameEngine(*e);
  if (ads) {
    engine::ads::AdNetworks::of(*e).useSimulated(engine::ads::SimulatedAdSettings{});
    offroad::PrimaryAds::Instance();
  }
  for (int i = 0; i < 120; ++i) e->runFrame();  // initialised, both banners and the first ads loaded
  return e;
}

void BM_FrameWithoutAds(benchmark::State& state) {
  auto e = makeEngine(false);
  benchutil::FrameShare share(state);
  for (auto _ : state) e->runFrame();
}
BENCHMARK(BM_FrameWithoutAds)->Unit(benchmark::kMicrosecond);

void BM_FrameWithBannersUp(benchmark::State& state) {
  auto e = makeEngine(true);
  if (!offroad::PrimaryAds::Instance()->CheckIfBanner()) state.SkipWithError("no banner up");
  benchutil::FrameShare share(state);
  for (auto _ : state) e->runFrame();
}
BENCHMARK(BM_FrameWithBannersUp)->Unit(benchmark::kMicrosecond);

void BM_CallbackHandOver(benchmark::State& state) {
  engine::ads::CallbackWorker worker(/*waitForFrames=*/true);
  int ran = 0;
  for (auto _ : state) {
    worker.post([&ran] { ++ran; });
    worker.advance();
  }
  benchmark::DoNotOptimize(ran);
}
BENCHMARK(BM_CallbackHandOver)->Unit(benchmark::kMicrosecond);

}  // namespace
