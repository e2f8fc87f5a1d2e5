#pragma once
// A sound clip: a WAV or OGG file's identity, length and bytes. Clips are run-wide
// resources shared by every source that plays them (and by playbacks still in flight on
// the audio thread); the device backend decodes the bytes when it first plays the clip.

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AssetReader;

class AudioClip {
 public:
  // Reads the header of a .wav or .ogg file. Null with `error` set when the file is
  // missing or is not a sound we can play.
  static std::shared_ptr<const AudioClip> load(const std::string& path, std::string& error);
  // The same for a game asset ("audio/horn.wav") read through `assets`.
  static std::shared_ptr<const AudioClip> load(const AssetReader& assets, std::string_view assetPath,
                                               std::string& error);
  // The same from bytes already read; `path` gives the name and the format (by extension).
  static std::shared_ptr<const AudioClip> parse(const std::string& path, std::string_view bytes, std::string& error);
  // A clip with no file behind it (tests and placeholders): the null backend times it;
  // a device plays it as silence.
  static std::shared_ptr<const AudioClip> silent(std::string name, double lengthSec);

  AudioClip(std::string name, std::string path, double lengthSec, int sampleRate, int channels)
      : m_name(std::move(name)), m_path(std::move(path)), m_lengthSec(lengthSec), m_sampleRate(sampleRate),
        m_channels(channels) {}

  // The file name without directory and extension ("button_click").
  const std::string& name() const noexcept { return m_name; }
  // The file, or "" for a silent clip.
  const std::string& path() const noexcept { return m_path; }
  // The file's bytes as read, or null (a silent clip, or one made by hand in a test):
  // a device then reads the file at path().
  const std::shared_ptr<const std::string>& bytes() const noexcept { return m_bytes; }
  void keepBytes(std::shared_ptr<const std::string> bytes) { m_bytes = std::move(bytes); }
  double lengthSec() const noexcept { return m_lengthSec; }
  int sampleRate() const noexcept { return m_sampleRate; }  // frames per second of the file
  int channels() const noexcept { return m_channels; }

 private:
  std::string m_name;
  std::string m_path;
  std::shared_ptr<const std::string> m_bytes;
  double m_lengthSec = 0;
  int m_sampleRate = 0;
  int m_channels = 0;
};

}  // namespace engine
