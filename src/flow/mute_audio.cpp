/*
 * Flips the sound flag on each press and carries the new state to the master volume, the button's
 * image and the preference store.
 */
#include "flow/mute_audio.h"

#include "flow/menu_helpers.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/widgets.h"
#include "state/pref_keys.h"

namespace offroad {

void MuteAudio::onFirstFrame() noexcept { Audiostate = engine().prefs().getInt(keys::AudioState.name, 1); }

void MuteAudio::ChangeSoundSettings() noexcept {
  const bool nowOn = !Value;
  engine().app().setMasterVolume(nowOn ? 1.0f : 0.0f);
  engine::SceneObject* button = SoundBtn.get();
  engine::Image* face = button ? button->getComponent<engine::Image>() : nullptr;
  // A missing button or image costs only the face: the volume and the stored state still change.
  if (face)
    face->sprite = nowOn ? HighSound : MuteSound;
  else
    logMissing(*this, "the image of SoundBtn");
  engine().prefs().setInt(keys::AudioState.name, nowOn ? 1 : 0);
  Value = nowOn;
}

}  // namespace offroad
