#pragma once
// A sound source on a scene object: one clip, played from its start (play), plus any
// number of independent one-shot playbacks laid over it (playOneShot). Volume, pitch
// and looping apply to its playbacks while they play. A source whose object is
// inactive in the tree, or that is disabled, plays nothing and stops what it played.

#include <memory>

#include "platform/scene/component.h"

namespace engine {

class AudioClip;
class AudioSystem;

class AudioSource : public Component {
  ENGINE_COMPONENT(AudioSource)

 public:
  static constexpr float MaxPitch = 3.0f;

  void setClip(std::shared_ptr<const AudioClip> clip) { m_clip = std::move(clip); }
  const std::shared_ptr<const AudioClip>& clip() const noexcept { return m_clip; }

  // Starts the clip from its beginning, restarting it if it is already playing.
  // One-shot playbacks of this source go on untouched.
  void play();
  // Adds an independent, non-looping playback of `clip` (this source's clip when null)
  // at this source's volume times `volumeScale`. It neither interrupts play nor is
  // interrupted by it; stop ends it.
  void playOneShot(std::shared_ptr<const AudioClip> clip = nullptr, float volumeScale = 1.0f);
  // Ends every playback of this source.
  void stop();
  // The playback started by play is still going (one-shots do not count).
  bool isPlaying() const;
  // Playbacks of this source going on now, one-shots included.
  size_t playbackCount() const;

  // Applies to the playback started by play, also while it plays.
  bool loop() const noexcept { return m_loop; }
  void setLoop(bool loop) noexcept { m_loop = loop; }
  // 0..1 (values outside are clamped; NaN is 0). Scales every playback, one-shots included.
  float volume() const noexcept { return m_volume; }
  void setVolume(float volume) noexcept;
  // Playback speed: 1 as recorded, 2 an octave up and twice as fast; 0..MaxPitch (NaN is 1).
  float pitch() const noexcept { return m_pitch; }
  void setPitch(float pitch) noexcept;
  // Starts play each time the source becomes enabled and active (on creation too).
  bool playOnEnable() const noexcept { return m_playOnEnable; }
  void setPlayOnEnable(bool on) noexcept { m_playOnEnable = on; }

 protected:
  void onEnabled() noexcept override;
  void onDisabled() noexcept override;
  void onRemoved() noexcept override;

 private:
  AudioSystem* system() const;

  std::shared_ptr<const AudioClip> m_clip;
  bool m_loop = false;
  float m_volume = 1;
  float m_pitch = 1;
  bool m_playOnEnable = false;
};

}  // namespace engine
