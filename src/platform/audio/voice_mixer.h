#pragma once
// The mixing arithmetic of the device backend, free of SDL so it can be tested: one
// voice read from decoded PCM at its pitch (linear interpolation), scaled by its gain
// and added into an interleaved float buffer.

#include <cstddef>
#include <cstdint>

namespace engine {

// Decoded samples, interleaved; exactly one of the pointers is set (or none: silence).
struct PcmData {
  const int16_t* s16 = nullptr;
  const float* f32 = nullptr;
  uint64_t frames = 0;
  int channels = 1;
};

struct MixVoice {
  PcmData pcm;
  double position = 0;  // frames into pcm
  float gain = 1;
  float pitch = 1;      // frames of pcm per output frame
  bool loop = false;
  bool done = false;    // a non-looping voice passed its last frame
};

// Adds `frames` output frames of `voice` into `out` (`channels` interleaved samples a
// frame) and advances it. A source with fewer channels repeats its last channel (mono
// plays on both sides).
void mixVoice(MixVoice& voice, float* out, size_t frames, int channels);

// Float samples to 16-bit, clamped to -1..1.
void floatToS16(const float* in, int16_t* out, size_t samples);

}  // namespace engine
