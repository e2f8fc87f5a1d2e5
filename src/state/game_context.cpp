#include "state/game_context.h"

#include <memory>
#include <mutex>
#include <vector>

#include "platform/scene/engine.h"

namespace offroad {

namespace {

engine::Engine* g_engine = nullptr;

std::mutex& resetMutex() {
  static std::mutex m;
  return m;
}

std::vector<void (*)()>& resets() {
  static std::vector<void (*)()> r;
  return r;
}

// Lives inside the bound engine: the engine destroys its subsystems after its
// objects, so static lookups still work while the world is torn down and the
// binding ends before the engine's memory goes away.
class GameEngineBinding : public engine::Subsystem {
 public:
  explicit GameEngineBinding(engine::Engine& e) : m_engine(&e) {}
  ~GameEngineBinding() override {
    if (g_engine == m_engine) g_engine = nullptr;
  }

 private:
  engine::Engine* m_engine;
};

}  // namespace

engine::Engine* gameEngine() noexcept { return g_engine; }

void bindGameEngine(engine::Engine& e) {
  if (!e.subsystem<GameEngineBinding>()) e.addSubsystem(std::make_unique<GameEngineBinding>(e));
  g_engine = &e;
}

void unbindGameEngine() noexcept { g_engine = nullptr; }

void registerStaticReset(void (*reset)()) {
  std::lock_guard lock(resetMutex());
  resets().push_back(reset);
}

void resetGameStatics() {
  std::vector<void (*)()> copy;
  {
    std::lock_guard lock(resetMutex());
    copy = resets();
  }
  for (auto* r : copy) r();
}

}  // namespace offroad
