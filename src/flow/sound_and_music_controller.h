#pragma once
// The music and sound-effect player, one per run: random music tracks for the menu
// and for gameplay, and the short effects that menus and gameplay ask for. Effects
// play only while the preference "Sound" holds 1.

#include <memory>
#include <vector>

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace offroad {

class SoundAndMusicController : public engine::Component {
  ENGINE_COMPONENT(SoundAndMusicController)
 public:
  using Source = engine::AudioSource;
  using Clip = std::shared_ptr<const engine::AudioClip>;

  std::vector<Clip> mainMenuMusic;  // at least one clip
  std::vector<Clip> gameplayMusic;  // at least one clip
  engine::Ref<Source> Music;
  engine::Ref<Source> KeyHit;
  engine::Ref<Source> buttonClick;
  engine::Ref<Source> missionFailed;
  engine::Ref<Source> missionCompleted;

  // Registered at the first frame of the first player; later copies remove themselves.
  inline static engine::Ref<SoundAndMusicController> Instance;

  // Puts a random menu (gameplay) track on the music source without starting it.
  void SetMainMenuMusic() noexcept;
  void SetGameplayMusic() noexcept;
  void PlayMusic() noexcept;
  void MuteMusic() noexcept;
  void PlayButtonPressedSound() noexcept;
  void PlayMissionCompleteSound() noexcept;
  void PlayMissionFailSound() noexcept;
  void PlayKeyHitSound() noexcept;

 protected:
  void onFirstFrame() noexcept override;

 private:
  void pickTrack(const std::vector<Clip>& tracks, const char* field) noexcept;
  void playEffect(const engine::Ref<Source>& source, const char* field) noexcept;
};

// The button click of the menus: the live player's click, when there is a player.
void playButtonClick() noexcept;

}  // namespace offroad
