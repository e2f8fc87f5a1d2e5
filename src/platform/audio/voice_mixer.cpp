/*
 * Adds voices one after another into a shared float buffer, then converts the finished sum to
 * 16-bit. Each voice keeps its fractional read position between calls, so consecutive buffers join
 * without a gap. Nothing is cleared here, so the buffer must hold zeros before the first voice,
 * and sums may pass 1 until the conversion clamps them.
 */
#include "platform/audio/voice_mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float sampleAt(const PcmData& pcm, uint64_t frame, int channel) {
  if (frame >= pcm.frames) return 0;
  const size_t index =
      static_cast<size_t>(frame) * static_cast<size_t>(pcm.channels) + static_cast<size_t>(std::min(channel, pcm.channels - 1));
  if (pcm.f32) return pcm.f32[index];
  if (pcm.s16) return static_cast<float>(pcm.s16[index]) / 32768.0f;
  return 0;
}

}  // namespace

void mixVoice(MixVoice& v, float* out, size_t frames, int channels) {
  const uint64_t total = v.pcm.frames;
  if (v.done) return;
  // Without this exit an empty looping voice would reach fmod with a zero divisor, turning its
  // position into NaN.
  if (total == 0) {
    v.done = !v.loop;
    return;
  }
  const double end = static_cast<double>(total);
  for (size_t f = 0; f < frames; ++f) {
    const auto i0 = static_cast<uint64_t>(v.position);
    const float frac = static_cast<float>(v.position - static_cast<double>(i0));
    // A loop interpolates across its seam; a one-off fades into silence after its end.
    const uint64_t i1 = (v.loop && i0 + 1 >= total) ? 0 : i0 + 1;
    for (int c = 0; c < channels; ++c) {
      const float s0 = sampleAt(v.pcm, i0, c);
      const float s1 = sampleAt(v.pcm, i1, c);
      out[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] += v.gain * (s0 + frac * (s1 - s0));
    }
    v.position += v.pitch;
    if (v.position >= end) {
      if (!v.loop) {
        v.done = true;
        return;
      }
      // Keeps the overshoot so the pitch stays even across the seam: with 100 frames, 99.5 plus a
      // pitch of 1.5 gives 101, which wraps to 1.
      v.position = std::fmod(v.position, end);
    }
  }
}

void floatToS16(const float* in, int16_t* out, size_t samples) {
  for (size_t i = 0; i < samples; ++i)
    out[i] = static_cast<int16_t>(std::lround(std::clamp(in[i], -1.0f, 1.0f) * 32767.0f));
}

}  // namespace engine
