#include "platform/audio/sdl_mixer_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace {

// Sets an environment variable for the scope, restoring the old value after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    ::setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (m_old.empty()) {
      ::unsetenv(m_name.c_str());
    } else {
      ::setenv(m_name.c_str(), m_old.c_str(), 1);
    }
  }

 private:
  std::string m_name;
  std::string m_old;
};

// Selects SDL's dummy output for the scope, whatever the caller's environment names: the
// hint at override priority wins over SDL_AUDIODRIVER, which is set too for code that
// reads the variable. Both are put back after.
class ScopedDummyAudio {
 public:
  ScopedDummyAudio() : m_env("SDL_AUDIODRIVER", "dummy") {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  }
  ~ScopedDummyAudio() { SDL_ResetHint(SDL_HINT_AUDIODRIVER); }

 private:
  ScopedEnv m_env;
};

// Waits in real time (the device consumes samples at its own pace), at most `limitSec`.
template <class Done>
bool waitReal(Done done, double limitSec) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSec);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

TEST(SdlMixerBackend, PlaysClipsOnTheDummyDevice) {
  ScopedDummyAudio dummy;
  std::string error;
  auto device = engine::SdlMixerBackend::open(error);
  ASSERT_NE(device, nullptr) << error;
  ASSERT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
  EXPECT_GT(device->deviceRate(), 0);

  std::string loadError;
  auto click = engine::AudioClip::load(std::string(OFFROAD_SOURCE_ASSETS) + "/audio/button_click.wav", loadError);
  ASSERT_NE(click, nullptr) << loadError;
  auto horn = engine::AudioClip::load(std::string(OFFROAD_SOURCE_ASSETS) + "/audio/horn.wav", loadError);
  ASSERT_NE(horn, nullptr) << loadError;

  const engine::VoiceId once = device->start(click, {1.0f, 1.0f, false}, {"Test", false});
  const engine::VoiceId looping = device->start(horn, {0.5f, 1.5f, true}, {"Test", false});
  ASSERT_NE(once, 0u);
  ASSERT_NE(looping, 0u);
  EXPECT_TRUE(device->isPlaying(once));

  // The 50 ms click ends on its own; the looping horn (1 s) plays on past its length.
  const uint64_t before = device->framesMixed();
  EXPECT_TRUE(waitReal([&] { return !device->isPlaying(once); }, 5.0));
  EXPECT_GT(device->framesMixed(), before);
  EXPECT_TRUE(waitReal([&] { return device->framesMixed() > before + static_cast<uint64_t>(device->deviceRate()); },
                       5.0));
  EXPECT_TRUE(device->isPlaying(looping));
  device->stop(looping);
  EXPECT_FALSE(device->isPlaying(looping));

  // A clip with no file plays silence for its length.
  const engine::VoiceId quiet = device->start(engine::AudioClip::silent("quiet", 0.05), {}, {"Test", false});
  ASSERT_NE(quiet, 0u);
  EXPECT_TRUE(waitReal([&] { return !device->isPlaying(quiet); }, 5.0));
}

TEST(SdlMixerBackend, UnreadableFileDoesNotPlay) {
  ScopedDummyAudio dummy;
  std::string error;
  auto device = engine::SdlMixerBackend::open(error);
  ASSERT_NE(device, nullptr) << error;
  // A header that reads but data the decoder refuses.
  auto fake = std::make_shared<const engine::AudioClip>("fake", "/nonexistent/fake.wav", 1.0, 22050, 1);
  EXPECT_EQ(device->start(fake, {}, {"Test", false}), 0u);
}

TEST(CreateAudioSystem, FallsBackToTheNullBackendWithOneWarning) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
  engine::Engine e;
  auto sink = std::make_shared<engine::MemorySink>();
  e.log().addSink(sink);
  auto& audio = e.addSubsystem(engine::createAudioSystem(e, true));
  EXPECT_NE(audio.nullBackend(), nullptr);
  EXPECT_EQ(sink->count("audio: no sound device"), 1u);
  EXPECT_EQ(sink->entries().size(), 1u);
  EXPECT_EQ(sink->entries()[0].level, engine::LogLevel::Warning);
}

TEST(CreateAudioSystem, DeviceOrNullAsAsked) {
  ScopedDummyAudio dummy;
  engine::Engine e;
  auto sink = std::make_shared<engine::MemorySink>();
  e.log().addSink(sink);
  auto& audio = e.addSubsystem(engine::createAudioSystem(e, true));
  EXPECT_EQ(audio.backend().name(), "sdl");
  EXPECT_EQ(engine::createAudioSystem(e, false)->backend().name(), "null");
  EXPECT_TRUE(sink->entries().empty());

  // A source plays through the device like through the null backend.
  auto& source = e.world().createObject("Speaker").addComponent<engine::AudioSource>();
  source.setClip(engine::AudioClip::silent("quiet", 0.05));
  source.play();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_TRUE(waitReal(
      [&] {
        e.runFrame();
        return !source.isPlaying();
      },
      5.0));
}

}  // namespace
