#pragma once
// Shared set-up for the menu tests: the game fixture (engine bound as the game's,
// in-memory prefs, statics reset, log captured) with short names and a few helpers.

#include <string_view>

#include "platform/scene/engine.h"
#include "support/game_fixture.h"

namespace offroad::testing {

class MenuTest : public GameTest {
 protected:
  // Runs `n` frames.
  void frames(int n = 1) { runFrames(n); }
  // Presses a key for one frame, then releases it in the next.
  void tapKey(std::string_view key) {
    e.input().setKey(key, true);
    frames();
    e.input().setKey(key, false);
    frames();
  }
  // Some log line at `level` reads exactly `exact`.
  bool logged(engine::LogLevel level, std::string_view exact) {
    for (const auto& entry : logs().entries())
      if (entry.level == level && entry.text == exact) return true;
    return false;
  }
  size_t errorCount() {
    size_t n = 0;
    for (const auto& entry : logs().entries())
      if (entry.level == engine::LogLevel::Error) ++n;
    return n;
  }

  engine::Engine& e = engine();
  engine::MemorySink* log = &logs();
};

}  // namespace offroad::testing
