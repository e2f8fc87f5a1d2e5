/*
 * Keeps a list of voices, each tying a source to one backend playback, and a cache of clips by
 * name. Sources call in to start and stop voices. At frame start the backend's clock advances and
 * finished voices are dropped; at frame end each remaining voice gets its source's current
 * settings, or is stopped if the source is gone or inactive. Code that drops a voice still playing
 * must also stop its backend id, or the sound goes on with nothing left to control it.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/audio/sdl_mixer_backend.h"
#include "platform/scene/scene_object.h"

namespace engine {

float clampVolume(float volume) noexcept { return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

// A null argument is replaced by the silent backend, so the other methods use m_backend without
// checking it.
AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend)
    : m_engine(engine), m_backend(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()) {}

AudioSystem::~AudioSystem() {
  for (const auto& v : m_voices) m_backend->stop(v.id);
}

NullAudioBackend* AudioSystem::nullBackend() noexcept { return dynamic_cast<NullAudioBackend*>(m_backend.get()); }

// [Section] Clips

namespace {

std::shared_ptr<const AudioClip> loadNamed(const AssetReader& assets, std::string_view name, Log& log) {
  std::vector<std::string> candidates;
  // Any extension counts, not just sound ones: "door.open" is looked up as that exact path, with
  // no "audio/" prefix and no ".wav" added.
  if (std::filesystem::path(name).has_extension()) {
    candidates.emplace_back(name);
  } else {
    candidates.push_back("audio/" + std::string(name) + ".wav");
    candidates.push_back("audio/" + std::string(name) + ".ogg");
  }
  std::string error = "no such file";
  for (const auto& path : candidates) {
    // A dangling link or a link loop is a broken clip to report, not an absent one.
    if (!assets.exists(path)) continue;
    if (auto clip = AudioClip::load(assets, path, error)) return clip;
    // The first candidate that exists decides the result: when the .wav is broken, the .ogg beside
    // it is not tried.
    log.warning("audio: cannot load clip " + assets.where(path) + " (" + error + ")");
    return nullptr;
  }
  log.warning("audio: no clip named \"" + std::string(name) + "\" under " + assets.where("audio"));
  return nullptr;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioSystem::clip(std::string_view name) {
  if (auto it = m_clips.find(name); it != m_clips.end()) return it->second;
  auto clip = loadNamed(m_engine.assets(), name, m_engine.log());
  // A failed load is stored as null too, so a file added later in the run is not picked up.
  m_clips.emplace(std::string(name), clip);
  return clip;
}

std::shared_ptr<const AudioClip> loadAudioClip(Engine& engine, std::string_view name) {
  if (auto* audio = engine.subsystem<AudioSystem>()) return audio->clip(name);
  return loadNamed(engine.assets(), name, engine.log());
}

// [Section] Playback

VoiceParams AudioSystem::paramsFor(const AudioSource& source, const Voice& voice) const {
  VoiceParams p;
  const float scale = voice.main ? 1.0f : voice.volumeScale;
  // The product is clamped last, so a one-shot scale above 1 can offset a low volume but not
  // exceed full gain: volume 0.5, scale 3 and master 0.5 give 0.75.
  p.gain = clampVolume(source.volume() * scale * clampVolume(m_engine.app().masterVolume()));
  p.pitch = source.pitch();
  // One-shots ignore the source's loop flag; otherwise they would repeat until stopped.
  p.loop = voice.main && source.loop();
  return p;
}

void AudioSystem::start(AudioSource& source, const std::shared_ptr<const AudioClip>& clip, bool main,
                        float volumeScale) {
  if (!clip) return;
  Voice voice;
  voice.source = &source;
  voice.sourceAddress = &source;
  voice.main = main;
  voice.volumeScale = std::isnan(volumeScale) ? 0.0f : std::max(volumeScale, 0.0f);
  // paramsFor reads main and volumeScale from the voice, so both must be set before this call.
  voice.id = m_backend->start(clip, paramsFor(source, voice), {source.object().name(), !main});
  if (voice.id == 0) {
    // Said once per clip: a game may try the same sound every frame.
    if (std::find(m_unplayable.begin(), m_unplayable.end(), clip->name()) == m_unplayable.end()) {
      m_unplayable.push_back(clip->name());
      m_engine.log().warning("audio: clip \"" + clip->name() + "\" cannot be played on the " +
                             std::string(m_backend->name()) + " backend");
    }
    return;
  }
  m_voices.push_back(std::move(voice));
}

void AudioSystem::playMain(AudioSource& source) {
  // Stops the old main voice before starting the new one, so a source has at most one. The old one
  // ends even when the source's clip is now null and nothing replaces it.
  std::erase_if(m_voices, [&](const Voice& v) {
    if (v.sourceAddress != &source || !v.main) return false;
    m_backend->stop(v.id);
    return true;
  });
  start(source, source.clip(), true, 1.0f);
}

void AudioSystem::playOneShot(AudioSource& source, std::shared_ptr<const AudioClip> clip, float volumeScale) {
  start(source, clip, false, volumeScale);
}

void AudioSystem::stopAll(const AudioSource& source) {
  std::erase_if(m_voices, [&](const Voice& v) {
    if (v.sourceAddress != &source) return false;
    m_backend->stop(v.id);
    return true;
  });
}

bool AudioSystem::isMainPlaying(const AudioSource& source) const {
  return std::any_of(m_voices.begin(), m_voices.end(), [&](const Voice& v) {
    return v.sourceAddress == &source && v.main && m_backend->isPlaying(v.id);
  });
}

size_t AudioSystem::playbackCount(const AudioSource& source) const {
  return static_cast<size_t>(std::count_if(m_voices.begin(), m_voices.end(), [&](const Voice& v) {
    return v.sourceAddress == &source && m_backend->isPlaying(v.id);
  }));
}

// [Section] Frame hooks

void AudioSystem::onFrameStart(Engine& engine) {
  // Playbacks run in real time: a slowed or stopped game clock does not stretch them.
  m_backend->advance(engine.time().unscaledDeltaTime(), engine.app().paused());
  // Must follow advance, which moves playback on. These voices have already ended in the backend,
  // so they need no stop.
  std::erase_if(m_voices, [&](const Voice& v) { return !m_backend->isPlaying(v.id); });
}

void AudioSystem::onFrameEnd(Engine&) {
  // The master volume, source volumes and pitches as the frame left them.
  std::erase_if(m_voices, [&](const Voice& v) {
    const AudioSource* source = v.source.get();
    // Tested before paramsFor, which needs a live source to read from.
    if (!source || !source->isActiveAndEnabled()) {
      m_backend->stop(v.id);
      return true;
    }
    m_backend->update(v.id, paramsFor(*source, v));
    return false;
  });
}

// [Section] Factory

std::unique_ptr<AudioSystem> createAudioSystem(Engine& engine, bool useDevice) {
  if (useDevice) {
    // Headless machines have no sound card: the dummy driver consumes samples in real time.
    if (engine.config().headless) ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    // Opening the device initialises SDL audio, which reads the driver variable, so the variable
    // has to be set before this.
    if (auto device = SdlMixerBackend::open(error)) return std::make_unique<AudioSystem>(engine, std::move(device));
    engine.log().warning("audio: no sound device (" + error + "); playing silently");
  }
  return std::make_unique<AudioSystem>(engine, std::make_unique<NullAudioBackend>());
}

}  // namespace engine
