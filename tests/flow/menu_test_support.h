#pragma once
// Shared set-up for the menu tests: an engine with in-memory prefs, captured log
// lines and a few builders of small object trees.

#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/scene/engine.h"

namespace offroad::testing {

class MenuTest : public ::testing::Test {
 protected:
  MenuTest() { e.log().addSink(log); }

  // Runs `n` frames.
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) e.runFrame();
  }
  // Presses and releases a key over two frames.
  void tapKey(std::string_view key) {
    e.input().setKey(key, true);
    e.runFrame();
    e.input().setKey(key, false);
    e.runFrame();
  }
  // Some log line at `level` reads exactly `exact`.
  bool logged(engine::LogLevel level, std::string_view exact) const {
    for (const auto& entry : log->entries())
      if (entry.level == level && entry.text == exact) return true;
    return false;
  }
  size_t errorCount() const {
    size_t n = 0;
    for (const auto& entry : log->entries())
      if (entry.level == engine::LogLevel::Error) ++n;
    return n;
  }

  engine::Engine e;
  std::shared_ptr<engine::MemorySink> log = std::make_shared<engine::MemorySink>();
};

}  // namespace offroad::testing
