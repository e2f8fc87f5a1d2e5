/*
 * Routes the panel's controls to the app's master volume and the stored preference. The first
 * frame reads that preference, applies it and hooks the slider, whose later changes go through
 * SetVolume. The step buttons share stepVolume, which takes the gauge's fill as the current level,
 * while the toggle, the mute pair and the selector set the volume to exactly 0 or 1.
 */
#include "flow/gp_sound_settings.h"

#include <algorithm>

#include "flow/menu_helpers.h"
#include "platform/core/value_text.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/animator.h"
#include "platform/ui/widgets.h"
#include "state/pref_keys.h"

namespace offroad {

// A step up from 0.9 by 0.2 gives 1, not 1.1; a step down from 0.1 gives 0.
float steppedVolume(float fill, float delta) noexcept { return std::clamp(fill + delta, 0.0f, 1.0f); }

void GPSoundSettings::onFirstFrame() noexcept {
  AudioSettings = keys::AudioState.read(engine().prefs());
  engine().app().setMasterVolume(AudioSettings);
  if (engine::Slider* s = slider.get()) {
    // The slider shows the volume in force: left where the scene put it, it would show
    // one volume while another plays, and its first touch would jump the volume there.
    // Set without notifying, so opening the panel stores nothing.
    s->setValueWithoutNotify(AudioSettings);
    // The callback holds a Ref, not a bare this, so a slider that outlives the panel finds it
    // empty and does nothing.
    engine::Ref<GPSoundSettings> self(this);
    s->addOnValueChanged([self](float v) {
      if (GPSoundSettings* me = self.get()) me->SetVolume(v);
    });
  } else {
    logMissing(*this, "slider");
  }
}

void GPSoundSettings::SetSound(bool on) noexcept {
  auto& e = engine();
  if (on) {
    e.log().info("Is On");
    e.prefs().setInt(keys::AudioState.name, 1);
    fireToggleTrigger("SoundOff");
    has_sound = true;
    e.app().setMasterVolume(1);
  } else {
    e.log().info("Is Off");
    e.prefs().setInt(keys::AudioState.name, 2);
    fireToggleTrigger("SoundOn");
    has_sound = false;
    e.app().setMasterVolume(0);
  }
}

void GPSoundSettings::fireToggleTrigger(const char* trigger) noexcept {
  if (engine::Animator* animator = soundtoggle_parent.get())
    animator->setTrigger(trigger);
  else
    logMissing(*this, "soundtoggle_parent");
}

void GPSoundSettings::ChangeSoundSettings() noexcept {
  // Value still holds the state before the press: when false, this press sets volume 1, stores 1,
  // hides MuteBtnSprite and shows LoudBtnSprite.
  const bool wasOn = Value;
  engine().app().setMasterVolume(wasOn ? 0.0f : 1.0f);
  const bool nowOn = !wasOn;
  engine().prefs().setInt(keys::AudioState.name, nowOn ? 1 : 0);
  setActiveChecked(*this, MuteBtnSprite, wasOn, "MuteBtnSprite");
  setActiveChecked(*this, LoudBtnSprite, !wasOn, "LoudBtnSprite");
  Value = nowOn;
}

void GPSoundSettings::SetVolume(float temp) noexcept {
  auto& e = engine();
  e.app().setMasterVolume(temp);
  keys::AudioState.write(e.prefs(), e.app().masterVolume());
  e.log().info("Volume set to: " + engine::toText(temp));
}

void GPSoundSettings::stepVolume(float delta) noexcept {
  engine::Image* gauge = audiofill.get();
  // Without a gauge there is no current level to step from, so volume and preference stay as they
  // are.
  if (!gauge) {
    logMissing(*this, "audiofill");
    return;
  }
  gauge->setFillAmount(steppedVolume(gauge->fillAmount(), delta));
  // Read back so that the volume and the stored value match what the gauge holds.
  const float fill = gauge->fillAmount();
  auto& e = engine();
  e.app().setMasterVolume(fill);
  keys::AudioState.write(e.prefs(), fill);
  e.log().info("Fill Amount: " + engine::toText(fill));
}

void GPSoundSettings::AudioIncrease() noexcept { stepVolume(VolumeStep); }
void GPSoundSettings::AudioDecrease() noexcept { stepVolume(-VolumeStep); }

void GPSoundSettings::SoundFunctions(int32_t QualitySettingVal) noexcept {
  if (QualitySettingVal != 1 && QualitySettingVal != 2) return;
  const bool on = QualitySettingVal == 1;
  // A list shorter than two entries yields an empty Ref instead of an out-of-range read.
  const auto face = [this](size_t i) {
    return i < SoundsSprites.size() ? SoundsSprites[i] : engine::Ref<engine::SceneObject>();
  };
  setActiveChecked(*this, face(0), on, "SoundsSprites[0]");
  setActiveChecked(*this, face(1), !on, "SoundsSprites[1]");
  engine().prefs().setInt(keys::AudioState.name, on ? 1 : 2);
  engine().app().setMasterVolume(on ? 1.0f : 0.0f);
}

}  // namespace offroad
