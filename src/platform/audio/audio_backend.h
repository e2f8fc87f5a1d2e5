#pragma once
// What the audio system asks of an output: start, adjust and stop independent
// playbacks ("voices") of clips. Backends: a device through SDL_mixer, and a null
// one that only keeps time and records what was played (tests, headless runs).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AudioClip;

using VoiceId = uint64_t;  // 0 is never a voice

struct VoiceParams {
  float gain = 1;    // source volume x master volume, 0..1
  float pitch = 1;   // playback speed factor (2 = an octave up and half as long)
  bool loop = false;
};

// Who started a voice, for records and messages.
struct VoiceOrigin {
  std::string_view objectName;
  bool oneShot = false;  // an independent "play over" playback
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts the clip from its beginning. Returns 0 when it cannot be played.
  virtual VoiceId start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params,
                        const VoiceOrigin& origin) = 0;
  // New gain, pitch and looping for a playing voice.
  virtual void update(VoiceId voice, const VoiceParams& params) = 0;
  virtual void stop(VoiceId voice) = 0;
  // False once the voice was stopped or a non-looping voice reached the clip's end.
  virtual bool isPlaying(VoiceId voice) const = 0;
  // Once a frame: the real seconds since the last call, and whether output is paused.
  virtual void advance(double realSec, bool paused) = 0;
  virtual std::string_view name() const noexcept = 0;
};

}  // namespace engine
