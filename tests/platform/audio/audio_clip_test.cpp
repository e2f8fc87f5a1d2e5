/*
 * Tests how clips are loaded from disk, using small WAV and Ogg files assembled byte by byte in a
 * temporary directory. The builders produce valid headers, and the tests then cut, relabel or
 * overwrite them to reach the reader's refusals. Direct calls to AudioClip::load check the
 * returned error text, while calls through an engine check the log lines caught by a MemorySink.
 * One test loads the real assets and limits their length and total size.
 */
#include "platform/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/audio/audio_system.h"
#include "platform/scene/engine.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The temporary stream closes at the end of the statement, so the file is complete before a test
// loads it.
void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Low byte first, as RIFF, Ogg and Vorbis store integers: 22050 is 0x5622 and becomes 22 56 00 00.
std::string le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string le16(uint16_t v) { return {char(v), char(v >> 8)}; }

// A PCM WAV file of `frames` frames; `claimedData` overrides the data chunk's size.
std::string wav(uint32_t rate, uint16_t channels, uint32_t frames, int64_t claimedData = -1) {
  // Samples are 16 bits wide, so a frame takes 2 bytes per channel: 2 for mono, 4 for stereo.
  const uint16_t block = static_cast<uint16_t>(channels * 2);
  const std::string data(frames * block, '\0');
  // Format tag 1 is PCM; then come channels, rate, bytes per second, bytes per frame and bits per
  // sample. The fields add up to the 16 bytes announced in the chunk header below.
  std::string fmt = le16(1) + le16(channels) + le32(rate) + le32(rate * block) + le16(block) + le16(16);
  std::string body = "WAVE";
  body += "fmt " + le32(16) + fmt;
  // The size field says 3 and leaves out the pad byte, so a reader that does not round up to an
  // even offset misses the data chunk after it.
  body += "LIST" + le32(3) + "abc" + std::string(1, '\0');  // odd-sized chunk, padded
  // The parameter is 64-bit so that -1 can mean "use the real size" while every 32-bit size, 0
  // included, can still be claimed.
  body += "data" + le32(claimedData >= 0 ? static_cast<uint32_t>(claimedData) : static_cast<uint32_t>(data.size())) + data;
  return "RIFF" + le32(static_cast<uint32_t>(body.size())) + body;
}

// `bytes` with the size field of its first `id` chunk replaced.
std::string withChunkSize(std::string bytes, const std::string& id, uint32_t size) {
  // The search starts after "RIFF", the file size and "WAVE", 12 bytes in all. The id has to be
  // present, because npos + 4 would wrap to offset 3 and overwrite the file header.
  const size_t at = bytes.find(id, 12);
  return bytes.replace(at + 4, 4, le32(size));
}

// The first and last pages of an Ogg Vorbis stream: enough for the header reader.
std::string ogg(uint32_t rate, uint8_t channels, uint64_t lastGranule) {
  // Builds a page holding one packet. Its length goes into a single lacing byte, so the packet
  // must stay under 255 bytes; the identification packet has 30.
  auto page = [](uint64_t granule, const std::string& packet) {
    std::string p = "OggS";
    p += std::string(1, '\0') + std::string(1, '\x02');
    for (int i = 0; i < 8; ++i) p.push_back(char(granule >> (8 * i)));
    p += le32(1) + le32(0) + le32(0);
    p.push_back(1);
    p.push_back(char(packet.size()));
    return p + packet;
  };
  // The Vorbis identification header: packet type 1, the codec name, version 0, channels, rate and
  // three bitrates left at 0. The byte 0xb8 packs the block sizes as powers of two, 2^8 = 256 and
  // 2^11 = 2048, and the last byte is the framing bit.
  std::string ident = std::string(1, '\x01') + "vorbis" + le32(0);
  ident.push_back(char(channels));
  ident += le32(rate) + le32(0) + le32(0) + le32(0) + std::string(1, '\xb8') + std::string(1, '\x01');
  // The 300 filler bytes belong to no page, so the reader has to find the last page beyond them.
  // Its granule position gives the length: 96000 / 48000 = 2.0 s.
  return page(0, ident) + std::string(300, '\x11') + page(lastGranule, "audio");
}

TEST(AudioClip, ReadsLengthAndFormatFromHeaders) {
  testsupport::TempDir dir;
  struct Case {
    const char* file;
    std::string bytes;
    double lengthSec;
    int rate;
    int channels;
  };
  // Lengths are frames over rate, as in 11025 / 22050 = 0.5 s. For cut.wav the 8000 bytes present
  // give 0.5 s; the claimed 1000000 would give 62.5 s.
  const Case cases[] = {
      {"mono.wav", wav(22050, 1, 11025), 0.5, 22050, 1},
      {"stereo.WAV", wav(44100, 2, 44100), 1.0, 44100, 2},
      // A writer stopped mid-file: the data chunk claims more than is there.
      {"cut.wav", wav(8000, 1, 4000, 1000000), 0.5, 8000, 1},
      {"music.ogg", ogg(48000, 2, 96000), 2.0, 48000, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    writeBytes(dir / c.file, c.bytes);
    std::string error;
    auto clip = engine::AudioClip::load(dir / c.file, error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->name(), fs::path(c.file).stem().string());
    EXPECT_DOUBLE_EQ(clip->lengthSec(), c.lengthSec);
    EXPECT_EQ(clip->sampleRate(), c.rate);
    EXPECT_EQ(clip->channels(), c.channels);
  }
}

TEST(AudioClip, RefusesFilesItCannotPlay) {
  testsupport::TempDir dir;
  struct Case {
    const char* file;
    std::string bytes;
  };
  // no_data.wav keeps 36 bytes: the 12-byte file header, the 8-byte chunk header and the 16-byte
  // format. sound.mp3 holds valid WAV bytes, so its extension alone gets it refused. In the
  // wrapping cases, 0xFFFFFFF7 plus 1 pad byte plus the 8-byte header is 2^32, which is 0 in 32
  // bits, and a walk using that sum would stay on the same chunk for ever.
  const Case cases[] = {
      {"garbage.wav", std::string(100, 'g')},
      {"empty.wav", ""},
      {"no_data.wav", wav(22050, 1, 10).substr(0, 12 + 8 + 16)},
      {"garbage.ogg", std::string(100, 'g')},
      {"not_vorbis.ogg", "OggS" + std::string(60, '\0')},
      {"sound.mp3", wav(22050, 1, 10)},
      // Sizes that wrap a 32-bit walk back to the chunk itself, and one just past the end.
      {"wrapping_chunk_7.wav", withChunkSize(wav(22050, 1, 10), "LIST", 0xFFFFFFF7u)},
      {"wrapping_chunk_8.wav", withChunkSize(wav(22050, 1, 10), "LIST", 0xFFFFFFF8u)},
      {"fmt_past_the_end.wav", withChunkSize(wav(22050, 1, 10), "fmt ", 4096)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    writeBytes(dir / c.file, c.bytes);
    std::string error;
    EXPECT_EQ(engine::AudioClip::load(dir / c.file, error), nullptr);
    EXPECT_FALSE(error.empty());
  }
  // A fresh string, so that text left by an earlier case cannot satisfy the check.
  std::string error;
  EXPECT_EQ(engine::AudioClip::load(dir / "missing.wav", error), nullptr);
  EXPECT_FALSE(error.empty());
}

// Every sound the game ships: present, readable, short enough to keep the download small.
TEST(AudioClip, ShippedSoundsLoad) {
  engine::EngineConfig config;
  config.assetsDir = OFFROAD_SOURCE_ASSETS;
  engine::Engine e(config);
  auto& audio = e.addSubsystem(engine::createAudioSystem(e, false));
  struct Sound {
    const char* name;
    double minSec, maxSec;
  };
  const Sound sounds[] = {
      {"engine_loop", 0.5, 3}, {"horn", 0.3, 3},      {"siren", 0.5, 4},          {"button_click", 0.01, 0.3},
      {"checkpoint", 0.1, 1},  {"completion", 0.5, 4}, {"failure", 0.5, 4},       {"menu_music", 4, 60},
      {"gameplay_music", 4, 60}, {"key_hit", 0.05, 1}, {"time_bonus", 0.1, 1.5},
  };
  uintmax_t totalBytes = 0;
  for (const auto& s : sounds) {
    SCOPED_TRACE(s.name);
    auto clip = audio.clip(s.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_GE(clip->lengthSec(), s.minSec);
    EXPECT_LE(clip->lengthSec(), s.maxSec);
    totalBytes += fs::file_size(clip->path());
  }
  EXPECT_LT(totalBytes, 2u * 1024 * 1024);
  // Pointers are compared here, so the second request has to return the very same clip object.
  EXPECT_EQ(audio.clip("button_click"), audio.clip("button_click")) << "clips load once per run";
}

// What stands where a clip should be is reported with its path, never thrown or read for ever.
TEST(AudioClip, ClipsThatAreNotRegularFilesAreReported) {
  testsupport::TempDir dir;
  engine::EngineConfig config;
  config.assetsDir = dir.str();
  engine::Engine e(config);
  auto sink = std::make_shared<engine::MemorySink>();
  e.log().addSink(sink);
  fs::create_directories(dir / "audio/folder.wav");
  // The target is relative to the link's own directory, so the link points at itself and cannot be
  // resolved.
  fs::create_symlink("loop.wav", dir / "audio/loop.wav");
  // Reading this device to its end would never finish.
  fs::create_symlink("/dev/zero", dir / "audio/device.wav");
  // Opening a pipe for reading normally blocks until a writer appears, so the file type has to be
  // checked before the open.
  ASSERT_EQ(::mkfifo((dir / "audio/pipe.wav").c_str(), 0600), 0);
  struct Case {
    const char* name;
    const char* problem;
  };
  // The text for "loop" stops at the parenthesis, which leaves the system's own error wording
  // unpinned.
  const Case cases[] = {{"folder", "is a directory"},
                        {"loop", "cannot be read ("},
                        {"device", "is not a regular file"},
                        {"pipe", "is not a regular file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sink->clear();
    EXPECT_EQ(engine::loadAudioClip(e, c.name), nullptr);
    const std::string path = dir / ("audio/" + std::string(c.name) + ".wav");
    EXPECT_TRUE(sink->contains("audio: cannot load clip " + path + " (the file " + c.problem)) << (sink->entries().empty() ? std::string("no log line") : sink->entries()[0].line);
  }
}

TEST(AudioClip, MissingClipIsNullAndReportedOnce) {
  testsupport::TempDir dir;
  engine::EngineConfig config;
  config.assetsDir = dir.str();
  engine::Engine e(config);
  auto sink = std::make_shared<engine::MemorySink>();
  e.log().addSink(sink);
  auto& audio = e.addSubsystem(engine::createAudioSystem(e, false));
  EXPECT_EQ(audio.clip("nothing"), nullptr);
  EXPECT_EQ(audio.clip("nothing"), nullptr);
  EXPECT_EQ(sink->count("audio: no clip named \"nothing\""), 1u);

  fs::create_directories(dir / "audio");
  writeBytes(dir / "audio/broken.wav", "RIFF");
  EXPECT_EQ(engine::loadAudioClip(e, "broken"), nullptr);
  EXPECT_EQ(sink->count("audio: cannot load clip"), 1u);
  // One entry for the missing name and one for the broken file, with nothing else logged along the
  // way.
  EXPECT_EQ(sink->entries().size(), 2u);
}

}  // namespace
