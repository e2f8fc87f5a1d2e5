#pragma once
// The sound panel: volume slider, volume step buttons with their gauge, an on/off
// toggle, a mute button pair and a two-button on/off selector. Every control sets
// the engine's master volume and stores the sound state under "AudioState": a real
// (the volume) for the slider and the steps, the integers 1/2 for the toggle and the
// selector, 1/0 for the mute buttons. At its first frame the panel applies the stored
// state, whichever type wrote it, and moves its slider to that volume.

#include <vector>

#include "platform/scene/component.h"

namespace engine {
class Animator;
class Slider;
class Image;
class Toggle;
}  // namespace engine

namespace offroad {

// Step of the volume buttons, as a share of full volume.
inline constexpr float VolumeStep = 0.2f;
// The gauge after one step: `fill + delta` kept within 0..1.
float steppedVolume(float fill, float delta) noexcept;

class GPSoundSettings : public engine::Component {
  ENGINE_COMPONENT(GPSoundSettings)
 public:
  bool Value = false;        // sound on, for the mute button pair
  float AudioSettings = 0;   // the volume read at the first frame
  engine::Ref<engine::SceneObject> MuteBtnSprite;
  engine::Ref<engine::SceneObject> LoudBtnSprite;
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::Image> audiofill;  // fill amount 0..1 is the volume gauge
  engine::Ref<engine::Animator> soundtoggle_parent;  // animator of the on/off toggle
  engine::Ref<engine::Toggle> soundtoggle;
  bool has_sound = false;    // set once the toggle switched sound on
  // Faces of the two-button selector: entry 0 sound on, entry 1 sound off.
  std::vector<engine::Ref<engine::SceneObject>> SoundsSprites;

  void SetSound(bool on) noexcept;
  void ChangeSoundSettings() noexcept;
  void SetVolume(float temp) noexcept;
  void AudioIncrease() noexcept;
  void AudioDecrease() noexcept;
  void SoundFunctions(int32_t QualitySettingVal) noexcept;

 protected:
  void onFirstFrame() noexcept override;

 private:
  void stepVolume(float delta) noexcept;
  void fireToggleTrigger(const char* trigger) noexcept;
};

}  // namespace offroad
