// Cost of the engine loop.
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

void BM_FrameWith1000ObjectsOf3Components(benchmark::State& state) {
  engine::Engine e;
  for (int i = 0; i < 1000; ++i) {
    auto& o = e.world().createObject("Obj");
    o.addComponent<Spinner>();
    o.addComponent<Spinner>();
    o.addComponent<Spinner>();
  }
  {
    benchutil::FrameShare share(state);
    for (auto _ : state) e.runFrame();
  }
}
BENCHMARK(BM_FrameWith1000ObjectsOf3Components);

}  // namespace
