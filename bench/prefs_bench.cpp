// Cost of preference reads (served from memory, the garage reads every frame) and of
// durable writes (one committed, synced transaction each), also as a share of a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_util.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/prefs_file.h"
#include "support/temp_dir.h"

namespace {

// A store the size of the game's: a few dozen keys of each type.
void fill(engine::PreferenceStore& prefs) {
  for (int i = 0; i < 40; ++i) {
    prefs.setInt("Int" + std::to_string(i), i);
    prefs.setFloat("Float" + std::to_string(i), static_cast<float>(i) * 0.5f);
    prefs.setString("String" + std::to_string(i), "value " + std::to_string(i));
  }
}

void BM_PrefsReadInt(benchmark::State& state) {
  engine::PreferenceStore prefs;
  fill(prefs);
  benchutil::FrameShare share(state);
  for (auto _ : state) benchmark::DoNotOptimize(prefs.getInt("Int17", -1));
}
BENCHMARK(BM_PrefsReadInt);

void BM_PrefsReadString(benchmark::State& state) {
  engine::PreferenceStore prefs;
  fill(prefs);
  benchutil::FrameShare share(state);
  for (auto _ : state) benchmark::DoNotOptimize(prefs.getString("String17", ""));
}
BENCHMARK(BM_PrefsReadString);

void BM_PrefsWriteIntDurable(benchmark::State& state) {
  testsupport::TempDir dir;
  engine::Log log;
  auto opened = engine::openPreferenceStore(dir.str(), log);
  if (!opened.store || !opened.store->isPersistent()) {
    state.SkipWithError("no preference file could be opened");
    return;
  }
  fill(*opened.store);
  int32_t value = 0;
  benchutil::FrameShare share(state);
  for (auto _ : state) opened.store->setInt("Int17", ++value);
}
// The cost is mostly waiting for the disk, so wall time is what counts.
BENCHMARK(BM_PrefsWriteIntDurable)->UseRealTime();

// The first writes of a run: the store is closed and opened again every 32 writes,
// outside the timing, as every run of the game starts with a new journal.
void BM_PrefsWriteIntDurableEarlyInRun(benchmark::State& state) {
  constexpr int WritesPerRun = 32;
  testsupport::TempDir dir;
  engine::Log log;
  std::unique_ptr<engine::PreferenceStore> store;
  int32_t value = 0;
  int written = 0;
  for (auto _ : state) {
    if (written++ % WritesPerRun == 0) {
      state.PauseTiming();
      store.reset();
      auto opened = engine::openPreferenceStore(dir.str(), log);
      store = std::move(opened.store);
      if (!store || !store->isPersistent()) {
        state.SkipWithError("no preference file could be opened");
        return;
      }
      if (written == 1) fill(*store);
      state.ResumeTiming();
    }
    store->setInt("Int17", ++value);
  }
}
BENCHMARK(BM_PrefsWriteIntDurableEarlyInRun)->UseRealTime();

}  // namespace
