#pragma once
// Fixture for tests of game code: a fresh headless engine on the manual clock (1/60 s
// per frame, in-memory prefs) bound as the game's engine, a log captured in memory, the
// null audio backend (it records what played), and the game's static state reset before
// and after each test.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/audio/null_audio_backend.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace offroad::testing {

class GameTest : public ::testing::Test {
 protected:
  GameTest();
  ~GameTest() override;

  engine::Engine& engine() { return *m_engine; }
  engine::PreferenceStore& prefs() { return m_engine->prefs(); }
  engine::World& world() { return m_engine->world(); }
  engine::MemorySink& logs() { return *m_logs; }
  // What audio sources played: sounds().startCount("button_click") and so on.
  engine::NullAudioBackend& sounds() { return *m_sounds; }

  void runFrames(int frames);
  // Runs frames until `done` holds; false when `maxFrames` passed first.
  bool runUntil(const std::function<bool()>& done, int maxFrames);
  // Frames of `seconds` on the manual clock, rounded to the nearest frame.
  static int framesFor(double seconds);

 private:
  std::unique_ptr<engine::Engine> m_engine;
  std::shared_ptr<engine::MemorySink> m_logs;
  engine::NullAudioBackend* m_sounds = nullptr;
};

}  // namespace offroad::testing
