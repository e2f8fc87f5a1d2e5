/*
 * Passes a source's playback calls to the engine's AudioSystem, which holds the voices. With no
 * such subsystem, the calls do nothing and the queries answer false or 0. The setters only store a
 * clamped value; playing voices pick it up when the system's end-of-frame pass reads it.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.h"
#include "platform/scene/engine.h"

namespace engine {

AudioSystem* AudioSource::system() const { return engine().subsystem<AudioSystem>(); }

void AudioSource::play() {
  if (!isActiveAndEnabled()) return;
  if (auto* s = system()) s->playMain(*this);
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!isActiveAndEnabled()) return;
  // A null clip falls back to the source's own; if that is null too, no voice starts.
  if (auto* s = system()) s->playOneShot(*this, clip ? std::move(clip) : m_clip, volumeScale);
}

void AudioSource::stop() {
  if (auto* s = system()) s->stopAll(*this);
}

bool AudioSource::isPlaying() const {
  auto* s = system();
  return s && s->isMainPlaying(*this);
}

size_t AudioSource::playbackCount() const {
  auto* s = system();
  return s ? s->playbackCount(*this) : 0;
}

void AudioSource::setVolume(float volume) noexcept { m_volume = clampVolume(volume); }

void AudioSource::setPitch(float pitch) noexcept {
  m_pitch = std::isnan(pitch) ? 1.0f : std::clamp(pitch, 0.0f, MaxPitch);
}

void AudioSource::onEnabled() noexcept {
  if (m_playOnEnable) play();
}

void AudioSource::onDisabled() noexcept { stop(); }
void AudioSource::onRemoved() noexcept { stop(); }

}  // namespace engine
