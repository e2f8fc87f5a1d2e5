#include "platform/audio/audio_clip.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

namespace {

uint32_t le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
uint64_t le64(const unsigned char* p) { return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32; }

struct Header {
  double lengthSec = 0;
  int sampleRate = 0;
  int channels = 0;
};

std::optional<std::vector<unsigned char>> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// RIFF/WAVE: the "fmt " chunk gives the rate and frame size, the "data" chunk the frames.
std::optional<Header> readWav(const std::vector<unsigned char>& f, std::string& error) {
  if (f.size() < 12 || std::memcmp(f.data(), "RIFF", 4) != 0 || std::memcmp(f.data() + 8, "WAVE", 4) != 0) {
    error = "not a WAV file";
    return std::nullopt;
  }
  int rate = 0, channels = 0, blockAlign = 0;
  std::optional<uint64_t> dataBytes;
  size_t pos = 12;
  while (pos + 8 <= f.size()) {
    const uint32_t size = le32(&f[pos + 4]);
    const unsigned char* body = &f[pos + 8];
    const size_t available = f.size() - (pos + 8);
    if (std::memcmp(&f[pos], "fmt ", 4) == 0 && size >= 16 && available >= 16) {
      channels = le16(body + 2);
      rate = static_cast<int>(le32(body + 4));
      blockAlign = le16(body + 12);
    } else if (std::memcmp(&f[pos], "data", 4) == 0) {
      // A writer killed mid-file leaves a size larger than what is there: trust the bytes.
      dataBytes = std::min<uint64_t>(size, available);
    }
    pos += 8 + size + (size & 1);  // chunks are padded to even sizes
  }
  if (rate <= 0 || channels <= 0 || blockAlign <= 0 || !dataBytes) {
    error = "WAV file without a usable format or data chunk";
    return std::nullopt;
  }
  return Header{static_cast<double>(*dataBytes / static_cast<uint64_t>(blockAlign)) / rate, rate, channels};
}

// Ogg Vorbis: the identification header on the first page gives the rate and channels;
// the granule position of the last page is the length in frames.
std::optional<Header> readOgg(const std::vector<unsigned char>& f, std::string& error) {
  constexpr std::string_view Capture = "OggS";
  auto isPage = [&](size_t at) { return at + 27 <= f.size() && std::memcmp(&f[at], Capture.data(), 4) == 0; };
  if (!isPage(0)) {
    error = "not an Ogg file";
    return std::nullopt;
  }
  const size_t segments = f[26];
  const size_t packet = 27 + segments;
  if (packet + 16 > f.size() || f[packet] != 1 || std::memcmp(&f[packet + 1], "vorbis", 6) != 0) {
    error = "Ogg file without a Vorbis stream";
    return std::nullopt;
  }
  const int channels = f[packet + 11];
  const int rate = static_cast<int>(le32(&f[packet + 12]));
  uint64_t granule = 0;
  for (size_t at = f.size() >= 27 ? f.size() - 27 : 0;; --at) {
    if (isPage(at)) {
      granule = le64(&f[at + 6]);
      break;
    }
    if (at == 0) break;
  }
  if (rate <= 0 || channels <= 0 || granule == 0 || granule == UINT64_MAX) {
    error = "Ogg Vorbis file without a usable length";
    return std::nullopt;
  }
  return Header{static_cast<double>(granule) / rate, rate, channels};
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::load(const std::string& path, std::string& error) {
  const auto bytes = readFile(path);
  if (!bytes) {
    error = "cannot read the file";
    return nullptr;
  }
  const std::filesystem::path p(path);
  std::string ext = p.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::optional<Header> header;
  if (ext == ".wav") {
    header = readWav(*bytes, error);
  } else if (ext == ".ogg") {
    header = readOgg(*bytes, error);
  } else {
    error = "not a .wav or .ogg file";
  }
  if (!header) return nullptr;
  return std::make_shared<const AudioClip>(p.stem().string(), path, header->lengthSec, header->sampleRate,
                                           header->channels);
}

std::shared_ptr<const AudioClip> AudioClip::silent(std::string name, double lengthSec) {
  return std::make_shared<const AudioClip>(std::move(name), "", lengthSec > 0 ? lengthSec : 0, 0, 0);
}

}  // namespace engine
