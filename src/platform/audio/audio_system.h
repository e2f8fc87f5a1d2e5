#pragma once
// The audio subsystem: plays the engine's audio sources through one backend, applies
// each source's volume and pitch and the application's master volume every frame,
// and loads clips from the assets directory.
//
// For the command line: createAudioSystem(engine, useDevice). Without a device (tests,
// headless runs unless asked) the null backend keeps time and records what played.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/core/handle.h"
#include "platform/scene/engine.h"

namespace engine {

class AudioClip;
class AudioSource;
class NullAudioBackend;

// Volume rule shared by sources and the master volume: 0..1, NaN is 0.
float clampVolume(float volume) noexcept;

class AudioSystem : public Subsystem {
 public:
  AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend);
  ~AudioSystem() override;

  AudioBackend& backend() noexcept { return *m_backend; }
  // The null backend when that is the one in use (tests ask it what played), else null.
  NullAudioBackend* nullBackend() noexcept;

  // "<assets>/audio/<name>.wav", else ".ogg"; a name with an extension is a path under
  // the assets directory. Loaded once per run; a missing clip is logged once and null.
  std::shared_ptr<const AudioClip> clip(std::string_view name);

  // Playbacks going on now, over all sources.
  size_t playbackCount() const noexcept { return m_voices.size(); }

  void onFrameStart(Engine& engine) override;
  void onFrameEnd(Engine& engine) override;

 private:
  friend class AudioSource;

  struct Voice {
    VoiceId id = 0;
    Ref<AudioSource> source;
    const AudioSource* sourceAddress = nullptr;  // identity, valid only while `source` is live
    bool main = false;          // started by play (else a one-shot)
    float volumeScale = 1;      // one-shot scale
  };

  void playMain(AudioSource& source);
  void playOneShot(AudioSource& source, std::shared_ptr<const AudioClip> clip, float volumeScale);
  void stopAll(const AudioSource& source);
  bool isMainPlaying(const AudioSource& source) const;
  size_t playbackCount(const AudioSource& source) const;

  VoiceParams paramsFor(const AudioSource& source, const Voice& voice) const;
  void start(AudioSource& source, const std::shared_ptr<const AudioClip>& clip, bool main, float volumeScale);

  Engine& m_engine;
  std::unique_ptr<AudioBackend> m_backend;
  std::vector<Voice> m_voices;
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> m_clips;  // null: known missing
  std::vector<std::string> m_unplayable;  // clips already reported as unplayable
};

// An audio system on the output device when `useDevice` (the dummy SDL driver when the
// engine is headless and SDL_AUDIODRIVER is unset); when no device opens, one warning
// and the null backend. Add it with engine.addSubsystem(...).
std::unique_ptr<AudioSystem> createAudioSystem(Engine& engine, bool useDevice);

// A clip by name through the engine's audio system (cached), or loaded directly when
// the engine has none. Null (and logged) when missing.
std::shared_ptr<const AudioClip> loadAudioClip(Engine& engine, std::string_view name);

}  // namespace engine
