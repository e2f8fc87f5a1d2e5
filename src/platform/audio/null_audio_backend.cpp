/*
 * Simulates playback without sound. Starting a clip records it and adds a voice; a voice counts as
 * playing for as long as it stays in the list. Only advance moves time, so without it no voice
 * reaches its end.
 */
#include "platform/audio/null_audio_backend.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"

namespace engine {

VoiceId NullAudioBackend::start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params,
                                const VoiceOrigin& origin) {
  if (!clip) return 0;
  if (m_history.size() == HistoryCapacity) m_history.pop_front();
  m_history.push_back({clip->name(), std::string(origin.objectName), origin.oneShot, params.gain, params.pitch,
                       params.loop});
  auto count = m_startCounts.find(clip->name());
  if (count == m_startCounts.end()) count = m_startCounts.emplace(clip->name(), 0).first;
  ++count->second;
  m_voices.push_back({m_nextId, clip, params, 0});
  // Ids count up from 1, so a started voice never gets 0, the failure value.
  return m_nextId++;
}

void NullAudioBackend::update(VoiceId voice, const VoiceParams& params) {
  for (auto& v : m_voices)
    if (v.id == voice) v.params = params;
}

void NullAudioBackend::stop(VoiceId voice) {
  std::erase_if(m_voices, [voice](const Voice& v) { return v.id == voice; });
}

bool NullAudioBackend::isPlaying(VoiceId voice) const {
  return std::any_of(m_voices.begin(), m_voices.end(), [voice](const Voice& v) { return v.id == voice; });
}

void NullAudioBackend::advance(double realSec, bool paused) {
  if (paused) return;
  for (auto& v : m_voices) {
    // At pitch 2, a 3 s clip ends after 1.5 s of real time; at pitch 0 the position stands still.
    v.positionSec += realSec * v.params.pitch;
    const double length = v.clip->lengthSec();
    // The remainder keeps the overshoot: 2.3 s in a 2 s loop becomes 0.3 s. Zero length is
    // excluded because fmod would give NaN, which never compares as past the end.
    if (v.params.loop && length > 0) v.positionSec = std::fmod(v.positionSec, length);
  }
  std::erase_if(m_voices, [](const Voice& v) {
    // A looping clip of zero length counts as finished here.
    return !(v.params.loop && v.clip->lengthSec() > 0) && v.positionSec >= v.clip->lengthSec();
  });
}

size_t NullAudioBackend::startCount(std::string_view clip) const {
  const auto it = m_startCounts.find(clip);
  return it == m_startCounts.end() ? 0 : it->second;
}

size_t NullAudioBackend::playingCount(std::string_view clip) const {
  return static_cast<size_t>(std::count_if(m_voices.begin(), m_voices.end(),
                                           [clip](const Voice& v) { return v.clip->name() == clip; }));
}

float NullAudioBackend::currentGain(std::string_view clip) const {
  // Voices are appended as they start, so walking backwards meets the newest first.
  for (auto it = m_voices.rbegin(); it != m_voices.rend(); ++it)
    if (it->clip->name() == clip) return it->params.gain;
  return -1;
}

}  // namespace engine
