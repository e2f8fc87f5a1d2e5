#pragma once
// The countdown's last seconds, made hard to miss: while the running countdown shows
// `alarmFromSec` or less (and more than zero), its pill turns red and pulses once a
// second, and each second that goes by knocks once. The pulse is a change of size as
// well as colour, so it reads without telling red from grey. The countdown's own text,
// ticks and hurry notice are left as they are.

#include "platform/math/math.h"
#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class AudioSource;
class Image;
class UiRect;
}  // namespace engine

namespace offroad {

class Timer;

class CountdownCue : public engine::Component {
  ENGINE_COMPONENT(CountdownCue)
 public:
  float alarmFromSec = 10;
  engine::Vec4 alarmColor{0.86f, 0.22f, 0.2f, 1};
  float pulseScale = 1.08f;  // the pill's size at the top of each pulse
  engine::Ref<engine::Image> pill;
  engine::Ref<engine::AudioSource> tick;  // knocks once per second; optional
  // The scene's countdown; empty: the running scene's.
  engine::Ref<Timer> countdown;

  bool alarmOn() const noexcept { return m_alarm; }
  int ticksPlayed() const noexcept { return m_ticks; }

  // Whether `shownSec` on a running countdown sounds the alarm.
  static bool inAlarm(float shownSec, float alarmFromSec, bool running) noexcept;

 protected:
  void onFirstFrame() noexcept override;
  void onUpdate() noexcept override;

 private:
  void setAlarm(bool on);

  engine::Vec4 m_calmColor{};
  bool m_alarm = false;
  float m_lastShown = -1;
  double m_pulseFrom = 0;  // game time of the last second's start
  int m_ticks = 0;
};

}  // namespace offroad
