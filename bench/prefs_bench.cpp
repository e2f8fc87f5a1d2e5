// Cost of preference reads (served from memory, the garage reads every frame) and of
// durable writes (one committed, synced transaction each), also as a share of a frame.
#include <benchmark/benchmark.h>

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

}  // namespace
