#pragma once
// Shared benchmark helpers.

#include <benchmark/benchmark.h>

#include <chrono>

namespace benchutil {

// Measures the benchmark loop's wall time and reports one iteration as a percentage of
// a 60 fps frame (16.7 ms) in the counter "pct_of_60fps_frame".
class FrameShare {
 public:
  explicit FrameShare(benchmark::State& state) : m_state(state), m_start(std::chrono::steady_clock::now()) {}
  ~FrameShare() {
    const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    const double perIter = m_state.iterations() > 0 ? sec / static_cast<double>(m_state.iterations()) : 0;
    m_state.counters["pct_of_60fps_frame"] = perIter / (1.0 / 60.0) * 100.0;
  }

 private:
  benchmark::State& m_state;
  std::chrono::steady_clock::time_point m_start;
};

}  // namespace benchutil
