#pragma once
// The gameplay scene of level 0 as the command line runs it headless, with the null
// renderer and the null audio backend: for tests and benchmarks of steady frames.

#include <memory>

#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace testsupport {

class GameplayFrames {
 public:
  // Builds the scene and runs `warmUpFrames` with the throttle held, so the vehicle
  // is driving and every lazily made buffer exists.
  explicit GameplayFrames(int warmUpFrames = 240);
  ~GameplayFrames();
  GameplayFrames(const GameplayFrames&) = delete;
  GameplayFrames& operator=(const GameplayFrames&) = delete;

  engine::Engine& engine() noexcept { return *m_engine; }
  engine::MemorySink& logs() noexcept { return *m_logs; }
  void runFrames(int frames);

 private:
  std::shared_ptr<engine::MemorySink> m_logs;
  std::unique_ptr<engine::Engine> m_engine;
};

}  // namespace testsupport
