#pragma once
// Sound on a real output device: SDL_mixer opens the device and decodes WAV and OGG
// files into the device's format; our own mixer, running on SDL's audio thread, plays
// any number of voices with their gain, pitch (by resampling) and looping.

#include <map>
#include <memory>
#include <string>

#include "platform/audio/audio_backend.h"

namespace engine {

class SdlMixerBackend : public AudioBackend {
 public:
  // Opens the default output device (with SDL_AUDIODRIVER=dummy, a device that only
  // consumes samples). Null with `error` set when none can be opened.
  static std::unique_ptr<SdlMixerBackend> open(std::string& error);
  ~SdlMixerBackend() override;
  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

  VoiceId start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params,
                const VoiceOrigin& origin) override;
  void update(VoiceId voice, const VoiceParams& params) override;
  void stop(VoiceId voice) override;
  bool isPlaying(VoiceId voice) const override;
  void advance(double realSec, bool paused) override;
  std::string_view name() const noexcept override { return "sdl"; }

  // Device format, for tests and messages.
  int deviceRate() const noexcept;
  int deviceChannels() const noexcept;
  // Frames the mixer has produced so far (the device consumes them in real time).
  uint64_t framesMixed() const noexcept;

  struct Mixer;    // shared with the audio thread
  struct Decoded;  // one decoded file

 private:
  SdlMixerBackend();

  std::unique_ptr<Mixer> m_mixer;
  // Decoded files by path; kept for the run (clips are few and small).
  std::map<std::string, std::shared_ptr<Decoded>> m_decoded;
  VoiceId m_nextId = 1;
};

}  // namespace engine
