#pragma once
// The run's one random generator; headless and test runs seed it with a fixed value.

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint32_t seed = 12345) : m_gen(seed) {}
  void seed(uint32_t seed) { m_gen.seed(seed); }
  // Uniform in [low, high); `low` when high is not above low.
  int32_t range(int32_t low, int32_t high) {
    if (high <= low) return low;
    std::uniform_int_distribution<int64_t> d(low, static_cast<int64_t>(high) - 1);
    return static_cast<int32_t>(d(m_gen));
  }
  // Uniform in [low, high].
  float rangeFloat(float low, float high) {
    if (high <= low) return low;
    std::uniform_real_distribution<float> d(low, high);
    return d(m_gen);
  }

 private:
  std::mt19937 m_gen;
};

}  // namespace engine
