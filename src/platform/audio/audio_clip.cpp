#include "platform/audio/audio_clip.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/asset_reader.h"
#include "platform/core/file_read.h"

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

// Sound files are small; the limit keeps a wrong file from filling memory.
constexpr size_t MaxClipFileBytes = 64u << 20;

// A chunk id as text for messages; bytes that are not printable show as '?'.
std::string chunkName(const unsigned char* id) {
  std::string name(reinterpret_cast<const char*>(id), 4);
  for (char& c : name)
    if (c < 0x20 || c > 0x7e) c = '?';
  return name;
}

// RIFF/WAVE: the "fmt " chunk gives the rate and frame size, the "data" chunk the frames.
// Positions are 64-bit: a 32-bit chunk size near 4 GB must not wrap the walk back to
// where it started.
std::optional<Header> readWav(const std::vector<unsigned char>& f, std::string& error) {
  if (f.size() < 12 || std::memcmp(f.data(), "RIFF", 4) != 0 || std::memcmp(f.data() + 8, "WAVE", 4) != 0) {
    error = "not a WAV file";
    return std::nullopt;
  }
  int rate = 0, channels = 0, blockAlign = 0;
  std::optional<uint64_t> dataBytes;
  const uint64_t fileSize = f.size();
  uint64_t pos = 12;
  while (pos + 8 <= fileSize) {
    const unsigned char* id = &f[pos];
    const uint64_t size = le32(&f[pos + 4]);
    const uint64_t bodyAt = pos + 8;
    const uint64_t available = fileSize - bodyAt;
    const bool isData = std::memcmp(id, "data", 4) == 0;
    if (size > available) {
      if (!isData) {
        error = "WAV chunk \"" + chunkName(id) + "\" runs past the end of the file";
        return std::nullopt;
      }
      // A writer killed mid-file leaves a size larger than what is there: trust the bytes.
      dataBytes = available;
      break;
    }
    const unsigned char* body = &f[bodyAt];
    if (std::memcmp(id, "fmt ", 4) == 0 && size >= 16) {
      channels = le16(body + 2);
      rate = static_cast<int>(le32(body + 4));
      blockAlign = le16(body + 12);
    } else if (isData) {
      dataBytes = size;
    }
    pos = bodyAt + size + (size & 1);  // chunks are padded to even sizes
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
  std::string readError;
  const auto bytes = readRegularFile(path, MaxClipFileBytes, readError);
  if (!bytes) {
    error = "the file " + readError;
    return nullptr;
  }
  return parse(path, *bytes, error);
}

std::shared_ptr<const AudioClip> AudioClip::load(const AssetReader& assets, std::string_view assetPath,
                                                 std::string& error) {
  std::string readError;
  const auto bytes = assets.read(assetPath, MaxClipFileBytes, readError);
  if (!bytes) {
    error = "the file " + readError;
    return nullptr;
  }
  return parse(assets.where(assetPath), *bytes, error);
}

std::shared_ptr<const AudioClip> AudioClip::parse(const std::string& path, std::string_view bytes,
                                                  std::string& error) {
  const std::vector<unsigned char> f(bytes.begin(), bytes.end());
  const std::filesystem::path p(path);
  std::string ext = p.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::optional<Header> header;
  if (ext == ".wav") {
    header = readWav(f, error);
  } else if (ext == ".ogg") {
    header = readOgg(f, error);
  } else {
    error = "not a .wav or .ogg file";
  }
  if (!header) return nullptr;
  auto clip = std::make_shared<AudioClip>(p.stem().string(), path, header->lengthSec, header->sampleRate,
                                          header->channels);
  clip->keepBytes(std::make_shared<const std::string>(bytes));
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::silent(std::string name, double lengthSec) {
  return std::make_shared<const AudioClip>(std::move(name), "", lengthSec > 0 ? lengthSec : 0, 0, 0);
}

}  // namespace engine
