// Any bytes as a sound file: the first byte picks WAV or Ogg, the rest is the file. A
// clip comes back with a sane length and format, or an error; the walk over the file's
// chunks and pages always ends.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/audio/audio_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string path = data[0] % 2 == 0 ? "fuzz/clip.wav" : "fuzz/clip.ogg";
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string error;
  const auto clip = engine::AudioClip::parse(path, bytes, error);
  if (!clip) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  FUZZ_CHECK(clip->name() == "clip");
  FUZZ_CHECK(std::isfinite(clip->lengthSec()) && clip->lengthSec() >= 0);
  FUZZ_CHECK(clip->sampleRate() > 0 && clip->channels() > 0);
  return 0;
}
