#include "gameplay/countdown/countdown_cue.h"

#include <cmath>

#include "gameplay/countdown/timer.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/widgets.h"
#include "state/pref_keys.h"

namespace offroad {

bool CountdownCue::inAlarm(float shownSec, float alarmFromSec, bool running) noexcept {
  return running && shownSec > 0 && shownSec <= alarmFromSec;
}

void CountdownCue::onFirstFrame() noexcept {
  if (engine::Image* image = pill.get()) m_calmColor = image->color;
}

void CountdownCue::setAlarm(bool on) {
  if (on == m_alarm) return;
  m_alarm = on;
  if (engine::Image* image = pill.get()) image->color = on ? alarmColor : m_calmColor;
  if (!on)
    if (auto* rect = object().getComponent<engine::UiRect>()) rect->scale = {1, 1};
}

void CountdownCue::onUpdate() noexcept {
  const Timer* timer = countdown ? countdown.get() : Timer::Instance.get();
  const float shown = timer ? timer->CurrentTime : 0;
  const bool alarm = timer && inAlarm(shown, alarmFromSec, timer->isRunning);
  const double now = engine().time().gameTime();
  if (alarm && shown != m_lastShown) {
    // A new second on the clock: the pulse starts over and the knock sounds, unless the
    // player switched sound effects off.
    m_pulseFrom = now;
    if (engine::AudioSource* source = tick.get(); source && keys::Sound.read(engine().prefs()) == 1) {
      source->playOneShot();
      ++m_ticks;
    }
  }
  m_lastShown = alarm ? shown : -1;
  setAlarm(alarm);
  if (!m_alarm) return;
  if (auto* rect = object().getComponent<engine::UiRect>()) {
    // Swells at once and settles over the second, like a heartbeat.
    const float t = static_cast<float>(now - m_pulseFrom);
    const float swell = std::exp(-6.0f * std::fmax(t, 0.0f));
    const float s = 1.0f + (pulseScale - 1.0f) * swell;
    rect->scale = {s, s};
  }
}

}  // namespace offroad
