/*
 * Keeps a single music and effect player alive across scenes and reaches it through a shared
 * instance. Music takes two steps, first putting a random track on the source and then playing it.
 * Effects are one-shots that check the sound preference on each request, a check the music methods
 * do not make.
 */
#include "flow/sound_and_music_controller.h"

#include "flow/menu_helpers.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "state/game_constants.h"
#include "state/pref_keys.h"

namespace offroad {

void SoundAndMusicController::onFirstFrame() noexcept {
  // A second player removes its whole object at once and returns before registering, so the first
  // one stays the instance and its music source survives scene changes.
  if (SoundAndMusicController* live = Instance.get(); live && live != this) {
    world().destroyImmediate(object());
    return;
  }
  Instance = this;
  world().keepAcrossScenes(object());
}

void SoundAndMusicController::pickTrack(const std::vector<Clip>& tracks, const char* field) noexcept {
  if (tracks.empty()) {
    logMissing(*this, field);
    return;
  }
  Source* music = Music.get();
  if (!music) {
    logMissing(*this, "Music");
    return;
  }
  // The result indexes the list unchecked, so the upper bound must be excluded: 3 tracks need 0 to
  // 2. The empty list was turned away above, which keeps this range from being empty.
  const int32_t index = engine().random().range(0, static_cast<int32_t>(tracks.size()));
  music->setClip(tracks[static_cast<size_t>(index)]);
}

void SoundAndMusicController::SetMainMenuMusic() noexcept { pickTrack(mainMenuMusic, "mainMenuMusic"); }
void SoundAndMusicController::SetGameplayMusic() noexcept { pickTrack(gameplayMusic, "gameplayMusic"); }

void SoundAndMusicController::PlayMusic() noexcept {
  if (Source* music = Music.get())
    music->play();
  else
    logMissing(*this, "Music");
}

// Stops the source instead of lowering its volume; PlayMusic is needed to hear music again.
void SoundAndMusicController::MuteMusic() noexcept {
  if (Source* music = Music.get())
    music->stop();
  else
    logMissing(*this, "Music");
}

void SoundAndMusicController::playEffect(const engine::Ref<Source>& source, const char* field) noexcept {
  // Read on every request, so a changed preference takes effect with the next sound. The test
  // comes before the source lookup, so a missing source is not logged while sound is off.
  if (engine().prefs().getInt(GameConstants::Sound, keys::Sound.fallback) != 1) return;
  if (Source* s = source.get())
    s->playOneShot();
  else
    logMissing(*this, field);
}

void SoundAndMusicController::PlayButtonPressedSound() noexcept { playEffect(buttonClick, "buttonClick"); }
void SoundAndMusicController::PlayMissionCompleteSound() noexcept { playEffect(missionCompleted, "missionCompleted"); }
void SoundAndMusicController::PlayMissionFailSound() noexcept { playEffect(missionFailed, "missionFailed"); }
void SoundAndMusicController::PlayKeyHitSound() noexcept { playEffect(KeyHit, "KeyHit"); }

// Does nothing, without logging, until a player has registered itself, so a menu can run without
// one.
void playButtonClick() noexcept {
  if (SoundAndMusicController* player = SoundAndMusicController::Instance.get()) player->PlayButtonPressedSound();
}

}  // namespace offroad
