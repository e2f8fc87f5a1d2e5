#pragma once
// A stopwatch on the real-time clock, which neither the time scale nor the pause
// menu slows. The level controller spaces free-mode interstitials with it; the pause
// button and the ad client reset, stop and restart it.

namespace engine {
class Time;
}

namespace offroad {

class AdvirtismentTimer {
 public:
  // A stopwatch that reads nothing: every reading is 0 (before the controller sets up).
  AdvirtismentTimer() = default;
  // Stores the duration and leaves the stopwatch stopped. `clock` must outlive it.
  AdvirtismentTimer(float duration, const engine::Time& clock) : duration(duration), m_clock(&clock) {}

  void Start();            // running, started now
  void Stop();             // not running; the start time is kept
  void Reset();            // started now; running or not stays as it was
  bool IsRunning() const;
  bool IsFinished() const;  // now - start >= duration
  float GetElapsedTime() const;  // seconds since the start or last reset

  float startTime = 0;  // real-time reading at the start or last reset, seconds
  float duration = 0;   // seconds
  bool isRunning = false;

 private:
  float now() const;
  const engine::Time* m_clock = nullptr;
};

}  // namespace offroad
