#pragma once
// Stand-in for the engine's audio source, still used by the horn and siren until they
// move to engine::AudioSource: it keeps the clip and records what was played.

#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace offroad {

class AudioSourceSeam : public engine::Component {
  ENGINE_COMPONENT(AudioSourceSeam)
 public:
  std::string clip;
  bool isPlaying() const noexcept { return m_playing; }
  void play() { m_playing = true; }
  void stop() { m_playing = false; m_oneShots.clear(); }
  void playOneShot(const std::string& c) { m_oneShots.push_back(c); }
  const std::vector<std::string>& oneShots() const noexcept { return m_oneShots; }

 private:
  bool m_playing = false;
  std::vector<std::string> m_oneShots;
};

}  // namespace offroad
