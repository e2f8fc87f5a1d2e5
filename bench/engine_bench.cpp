// Cost of the engine loop: 1,000 objects of three updating components each, beside
// a number of unrelated components (plain ones with no per-frame call), which must not
// make the frame slower.
#include <benchmark/benchmark.h>

#include "bench_util.h"
#include "platform/scene/engine.h"

namespace {

class Spinner : public engine::Component {
  ENGINE_COMPONENT(Spinner)
 public:
  float angle = 0;

 protected:
  void onUpdate() noexcept override { angle += engine().time().deltaTime(); }
};

class Inert : public engine::Component {
  ENGINE_COMPONENT(Inert)
};

void BM_FrameWith1000ObjectsOf3Components(benchmark::State& state) {
  engine::Engine e;
  for (int i = 0; i < 1000; ++i) {
    auto& o = e.world().createObject("Obj");
    o.addComponent<Spinner>();
    o.addComponent<Spinner>();
    o.addComponent<Spinner>();
  }
  for (int64_t i = 0; i < state.range(0); ++i) e.world().createObject("Inert").addComponent<Inert>();
  for (int i = 0; i < 10; ++i) e.runFrame();
  {
    benchutil::FrameShare share(state);
    for (auto _ : state) e.runFrame();
  }
}
BENCHMARK(BM_FrameWith1000ObjectsOf3Components)->ArgName("unrelated")->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
