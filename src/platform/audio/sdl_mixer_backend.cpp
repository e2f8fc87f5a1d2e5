#include "platform/audio/sdl_mixer_backend.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/voice_mixer.h"

namespace engine {

// [Section] Shared state

struct SdlMixerBackend::Decoded {
  Mix_Chunk* chunk = nullptr;  // device format; null for a silent clip
  uint64_t frames = 0;
  ~Decoded() {
    if (chunk) Mix_FreeChunk(chunk);
  }
};

struct SdlMixerBackend::Mixer {
  struct Voice {
    VoiceId id;
    std::shared_ptr<Decoded> data;  // keeps the samples alive while the voice plays
    MixVoice mix;
  };

  // Guards everything below; held by the audio thread for one buffer at a time.
  mutable std::mutex mutex;
  std::vector<Voice> voices;
  std::vector<float> accumulator;
  bool paused = false;
  std::atomic<uint64_t> framesMixed{0};

  int rate = 0;
  SDL_AudioFormat format = 0;
  int channels = 0;

  PcmData pcmOf(const Decoded& d) const {
    PcmData pcm;
    pcm.frames = d.frames;
    pcm.channels = channels;
    if (d.chunk && format == AUDIO_F32SYS) pcm.f32 = reinterpret_cast<const float*>(d.chunk->abuf);
    if (d.chunk && format == AUDIO_S16SYS) pcm.s16 = reinterpret_cast<const int16_t*>(d.chunk->abuf);
    return pcm;
  }

  // [Section] Audio thread
  void mix(Uint8* stream, int len) {
    const size_t frameCount = static_cast<size_t>(len / (SDL_AUDIO_BITSIZE(format) / 8 * channels));
    const size_t sampleCount = frameCount * static_cast<size_t>(channels);
    std::lock_guard lock(mutex);
    if (paused) {
      std::memset(stream, 0, static_cast<size_t>(len));
      return;
    }
    accumulator.assign(sampleCount, 0.0f);
    for (auto& v : voices) mixVoice(v.mix, accumulator.data(), frameCount, channels);
    if (format == AUDIO_F32SYS) {
      auto* out = reinterpret_cast<float*>(stream);
      for (size_t i = 0; i < sampleCount; ++i) out[i] = std::clamp(accumulator[i], -1.0f, 1.0f);
    } else {
      floatToS16(accumulator.data(), reinterpret_cast<int16_t*>(stream), sampleCount);
    }
    framesMixed.fetch_add(frameCount, std::memory_order_relaxed);
  }
};

namespace {

void mixHook(void* udata, Uint8* stream, int len) { static_cast<SdlMixerBackend::Mixer*>(udata)->mix(stream, len); }

}  // namespace

// [Section] Main thread

SdlMixerBackend::SdlMixerBackend() : m_mixer(std::make_unique<Mixer>()) {}

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);  // WAV needs no decoder library; OGG failing here shows at load
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    error = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend());
  Mixer& m = *backend->m_mixer;
  Uint16 format = 0;
  Mix_QuerySpec(&m.rate, &format, &m.channels);
  m.format = format;
  if ((format != AUDIO_S16SYS && format != AUDIO_F32SYS) || m.channels <= 0) {
    error = "unsupported device format";
    return nullptr;  // the destructor closes the device
  }
  Mix_HookMusic(mixHook, &m);
  return backend;
}

SdlMixerBackend::~SdlMixerBackend() {
  // After the hook is removed the audio thread no longer touches the mixer.
  Mix_HookMusic(nullptr, nullptr);
  Mix_CloseAudio();
  m_decoded.clear();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlMixerBackend::deviceRate() const noexcept { return m_mixer->rate; }
int SdlMixerBackend::deviceChannels() const noexcept { return m_mixer->channels; }
uint64_t SdlMixerBackend::framesMixed() const noexcept { return m_mixer->framesMixed.load(); }

VoiceId SdlMixerBackend::start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params,
                               const VoiceOrigin&) {
  if (!clip) return 0;
  std::shared_ptr<Decoded> data;
  if (clip->path().empty()) {
    data = std::make_shared<Decoded>();
    data->frames = static_cast<uint64_t>(clip->lengthSec() * m_mixer->rate);
  } else if (auto it = m_decoded.find(clip->path()); it != m_decoded.end()) {
    data = it->second;
  } else {
    // The bytes the clip was read from: the device never opens a file of its own.
    const auto& bytes = clip->bytes();
    Mix_Chunk* chunk = bytes ? Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1)
                             : Mix_LoadWAV(clip->path().c_str());
    if (!chunk) return 0;
    data = std::make_shared<Decoded>();
    data->chunk = chunk;
    const int bytesPerFrame = SDL_AUDIO_BITSIZE(m_mixer->format) / 8 * m_mixer->channels;
    data->frames = chunk->alen / static_cast<Uint32>(bytesPerFrame);
    m_decoded.emplace(clip->path(), data);
  }
  MixVoice mix;
  mix.pcm = m_mixer->pcmOf(*data);
  mix.gain = params.gain;
  mix.pitch = params.pitch;
  mix.loop = params.loop;
  std::lock_guard lock(m_mixer->mutex);
  m_mixer->voices.push_back({m_nextId, std::move(data), mix});
  return m_nextId++;
}

void SdlMixerBackend::update(VoiceId voice, const VoiceParams& params) {
  std::lock_guard lock(m_mixer->mutex);
  for (auto& v : m_mixer->voices) {
    if (v.id != voice) continue;
    v.mix.gain = params.gain;
    v.mix.pitch = params.pitch;
    v.mix.loop = params.loop;
  }
}

void SdlMixerBackend::stop(VoiceId voice) {
  std::lock_guard lock(m_mixer->mutex);
  std::erase_if(m_mixer->voices, [voice](const Mixer::Voice& v) { return v.id == voice; });
}

bool SdlMixerBackend::isPlaying(VoiceId voice) const {
  std::lock_guard lock(m_mixer->mutex);
  return std::any_of(m_mixer->voices.begin(), m_mixer->voices.end(),
                     [voice](const Mixer::Voice& v) { return v.id == voice && !v.mix.done; });
}

void SdlMixerBackend::advance(double, bool paused) {
  // The device keeps its own time; finished voices are dropped here, on the main
  // thread, so their data is never freed under the audio thread.
  std::lock_guard lock(m_mixer->mutex);
  m_mixer->paused = paused;
  std::erase_if(m_mixer->voices, [](const Mixer::Voice& v) { return v.mix.done; });
}

}  // namespace engine
