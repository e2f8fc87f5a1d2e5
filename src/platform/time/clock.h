#pragma once
// Real-time sources. The engine reads one at the start of every frame.

#include <atomic>
#include <chrono>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since the clock was made.
  virtual double now() = 0;
  // Called once before each frame; a manual clock moves here, a system clock ignores it.
  virtual void tick() {}
};

// Wall time.
class SystemClock : public Clock {
 public:
  SystemClock() : m_start(std::chrono::steady_clock::now()) {}
  double now() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
  }

 private:
  std::chrono::steady_clock::time_point m_start;
};

// Moves a fixed step per frame, so frame n reads n x step: reproducible runs.
class ManualClock : public Clock {
 public:
  explicit ManualClock(double stepSec = 1.0 / 60.0) : m_step(stepSec) {}
  double now() override { return static_cast<double>(m_ticks) * m_step; }
  void tick() override { ++m_ticks; }
  double step() const noexcept { return m_step; }

 private:
  double m_step;
  long long m_ticks = 0;
};

}  // namespace engine
