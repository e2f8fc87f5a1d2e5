/*
 * Sets up and tears down the engine each game test runs on, and steps it frame by frame. Statics
 * are reset on both sides so no test inherits another's instances.
 */
#include "support/game_fixture.h"

#include <cmath>

#include "platform/audio/audio_system.h"
#include "state/game_context.h"

namespace offroad::testing {

namespace {

// The shipped game data, so scenes built from files (the gameplay scene) work in tests.
engine::EngineConfig testConfig() {
  engine::EngineConfig config;
  config.assetsDir = OFFROAD_SOURCE_ASSETS;
  return config;
}

}  // namespace

GameTest::GameTest() : m_engine(std::make_unique<engine::Engine>(testConfig())), m_logs(std::make_shared<engine::MemorySink>()) {
  resetGameStatics();
  m_engine->log().addSink(m_logs);
  m_sounds = m_engine->addSubsystem(engine::createAudioSystem(*m_engine, false)).nullBackend();
  bindGameEngine(*m_engine);
}

GameTest::~GameTest() {
  // The engine goes first: destroying its objects can set static flags such as Singleton's
  // quitting flag, which the reset then clears.
  m_engine.reset();
  resetGameStatics();
}

void GameTest::runFrames(int frames) {
  for (int i = 0; i < frames; ++i) m_engine->runFrame();
}

bool GameTest::runUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    m_engine->runFrame();
  }
  // Checks once more, so a condition met by the last frame counts.
  return done();
}

int GameTest::framesFor(double seconds) { return static_cast<int>(std::lround(seconds * 60.0)); }

}  // namespace offroad::testing
