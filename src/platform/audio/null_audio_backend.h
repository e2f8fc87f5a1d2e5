#pragma once
// The silent backend: keeps each voice's play position in real time so that clips end
// when they would on a device, and records starts so tests can ask "did the click
// sound play?". Headless runs can last hours, so only the newest starts are kept; the
// count per clip covers every start.

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace engine {

class NullAudioBackend : public AudioBackend {
 public:
  // One started playback, as recorded.
  struct Started {
    std::string clip;    // clip name ("button_click")
    std::string object;  // name of the source's object
    bool oneShot = false;
    float gain = 0;      // at start
    float pitch = 1;
    bool loop = false;
  };

  VoiceId start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params,
                const VoiceOrigin& origin) override;
  void update(VoiceId voice, const VoiceParams& params) override;
  void stop(VoiceId voice) override;
  bool isPlaying(VoiceId voice) const override;
  void advance(double realSec, bool paused) override;
  std::string_view name() const noexcept override { return "null"; }

  static constexpr size_t HistoryCapacity = 1024;

  // The newest starts since creation (or the last clearHistory), oldest first; at most
  // HistoryCapacity of them.
  const std::deque<Started>& history() const noexcept { return m_history; }
  void clearHistory() {
    m_history.clear();
    m_startCounts.clear();
  }
  // How many times the clip was started since creation (or the last clearHistory).
  size_t startCount(std::string_view clip) const;
  // Voices of this clip playing now.
  size_t playingCount(std::string_view clip) const;
  // The current gain of the newest playing voice of the clip, or -1 when none plays.
  float currentGain(std::string_view clip) const;

 private:
  struct Voice {
    VoiceId id;
    std::shared_ptr<const AudioClip> clip;
    VoiceParams params;
    double positionSec = 0;  // into the clip, at its own speed
  };
  std::vector<Voice> m_voices;
  std::deque<Started> m_history;
  // Starts per clip name; clips are assets, so this stays as small as the game's sounds.
  std::map<std::string, size_t, std::less<>> m_startCounts;
  VoiceId m_nextId = 1;
};

}  // namespace engine
