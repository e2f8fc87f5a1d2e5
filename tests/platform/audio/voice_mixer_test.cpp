#include "platform/audio/voice_mixer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using engine::MixVoice;
using engine::PcmData;

PcmData mono(const std::vector<float>& samples) {
  PcmData pcm;
  pcm.f32 = samples.data();
  pcm.frames = samples.size();
  pcm.channels = 1;
  return pcm;
}

// Mixes `frames` frames of `voice` into a silent mono buffer.
std::vector<float> render(MixVoice& voice, size_t frames) {
  std::vector<float> out(frames, 0.0f);
  engine::mixVoice(voice, out.data(), frames, 1);
  return out;
}

void expectSamples(const std::vector<float>& got, const std::vector<float>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << "sample " << i;
}

TEST(VoiceMixer, PitchGainAndLooping) {
  const std::vector<float> ramp = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
  const std::vector<float> pair = {0.0f, 1.0f};
  struct Case {
    const char* name;
    const std::vector<float>& pcm;
    float gain, pitch;
    bool loop;
    size_t frames;
    std::vector<float> out;
    bool done;
  };
  const Case cases[] = {
      {"AsRecorded", ramp, 1.0f, 1.0f, false, 8, {0, .1f, .2f, .3f, .4f, .5f, 0, 0}, true},
      {"Gain", ramp, 0.5f, 1.0f, false, 3, {0, .05f, .1f}, false},
      {"OctaveUpSkips", ramp, 1.0f, 2.0f, false, 5, {0, .2f, .4f, 0, 0}, true},
      // Past the last frame a one-off fades towards silence, not back to its start.
      {"OctaveDownInterpolates", pair, 1.0f, 0.5f, false, 6, {0, .5f, 1, .5f, 0, 0}, true},
      {"LoopWraps", ramp, 1.0f, 1.0f, true, 9, {0, .1f, .2f, .3f, .4f, .5f, 0, .1f, .2f}, false},
      {"LoopInterpolatesAcrossTheSeam", pair, 1.0f, 0.5f, true, 6, {0, .5f, 1, .5f, 0, .5f}, false},
      {"LoopWithBigPitch", ramp, 1.0f, 4.0f, true, 4, {0, .4f, .2f, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MixVoice v;
    v.pcm = mono(c.pcm);
    v.gain = c.gain;
    v.pitch = c.pitch;
    v.loop = c.loop;
    expectSamples(render(v, c.frames), c.out);
    EXPECT_EQ(v.done, c.done);
  }
}

TEST(VoiceMixer, VoicesAddAndChannelsMap) {
  const std::vector<float> a = {0.25f, 0.25f};
  const std::vector<int16_t> stereo = {16384, -16384, 8192, -8192};  // L/R pairs
  MixVoice first;
  first.pcm = mono(a);
  MixVoice second;
  second.pcm.s16 = stereo.data();
  second.pcm.frames = 2;
  second.pcm.channels = 2;

  std::vector<float> out(4, 0.0f);  // two stereo frames
  engine::mixVoice(first, out.data(), 2, 2);   // mono lands on both sides
  engine::mixVoice(second, out.data(), 2, 2);  // added on top, channels kept apart
  expectSamples(out, {0.75f, -0.25f, 0.5f, 0.0f});
}

TEST(VoiceMixer, SilentAndFinishedVoices) {
  // No samples, only a length: silence for that long, then done.
  MixVoice silent;
  silent.pcm.frames = 3;
  expectSamples(render(silent, 2), {0, 0});
  EXPECT_FALSE(silent.done);
  render(silent, 2);
  EXPECT_TRUE(silent.done);

  // A finished voice adds nothing more.
  const std::vector<float> one = {0.5f};
  MixVoice shortVoice;
  shortVoice.pcm = mono(one);
  render(shortVoice, 1);
  ASSERT_TRUE(shortVoice.done);
  expectSamples(render(shortVoice, 2), {0, 0});

  // An empty clip ends at once unless it loops.
  MixVoice empty;
  render(empty, 1);
  EXPECT_TRUE(empty.done);
}

TEST(VoiceMixer, FloatToS16Clamps) {
  const float in[] = {2.0f, -2.0f, 0.5f, -0.5f, 0.0f, 1.0f};
  int16_t out[6] = {};
  engine::floatToS16(in, out, 6);
  const int16_t want[] = {32767, -32767, 16384, -16384, 0, 32767};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], want[i]) << i;
}

}  // namespace
