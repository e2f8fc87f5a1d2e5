#pragma once
// The level's countdown: ticks once per interval of scaled game time, shows the
// remaining time, shows a hurry notice in a fixed band of remaining time and fails
// the level when the time reaches zero.

#include <cstdint>
#include <string>

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

namespace offroad {

class Timer : public engine::Component {
  ENGINE_COMPONENT(Timer)
 public:
  // Hurry band of remaining seconds: the notice shows while lo < t <= hi.
  static constexpr float HurryBandLowSec = 650;
  static constexpr float HurryBandHighSec = 700;
  static constexpr double HurryShownSec = 5;

  float MaxTime = 0;             // what ResetTimer restores
  float CurrentTime = 0;         // remaining seconds
  float CurrentTimeSeconds = 0;  // copy of CurrentTime, refreshed every frame
  float Interval = 1;            // tick period and the amount each tick takes off
  std::string formatedTime;      // text of the last tick
  engine::Ref<engine::Text> TimerText;          // optional display
  engine::Ref<engine::SceneObject> HurryText;   // optional notice
  bool isHurry = false;
  bool isRunning = false;
  bool isCheckPointFormat = false;  // hours:minutes:seconds instead of minutes:seconds

  // The countdown of the running gameplay scene.
  inline static engine::Ref<Timer> Instance;

  // Restarts the countdown from `startTime` seconds; pending ticks are cancelled first,
  // so a restart never doubles the tick rate.
  void StartTimer(float startTime);
  void TimerTickMS();
  // The remaining time as text; shows or hides the hurry notice as a side effect.
  std::string GetTImeValueFormated();
  void TimeOver();
  void InitHuury();
  void HideHurry();
  void ResetTimer();
  void StopTimer();
  void PauseTimer();
  void ResumeTimer();

  // "MM:SS", or "HH:MM:SS" with hours; the pure part of GetTImeValueFormated.
  static std::string formatTime(float seconds, bool withHours);

  // The remaining time between ticks: CurrentTime less the game time since the last
  // tick or start, never below the next tick's value or zero. Completion records read it.
  float remainingSec() const;
  // Game time since the countdown was first started in this scene (time bonuses do not
  // restart it); 0 before that.
  float runSec() const;
  // Takes `seconds` off the remaining time at once (a penalty): the display follows, and
  // reaching zero ends the run as a time-out would.
  void takeTime(float seconds);

 protected:
  void onCreated() noexcept override;
  void onFirstFrame() noexcept override;
  void onUpdate() noexcept override;

 private:
  void scheduleTicks();
  void showTime();

  double m_changedAt = 0;     // game time of the last tick or start
  double m_firstStartAt = -1;  // game time of the first start; negative before it
};

}  // namespace offroad
