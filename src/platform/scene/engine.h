#pragma once
// The engine: owns the services (log, time, preference store, input, world, scenes,
// delayed calls, sequences, application) and runs one frame at a time in a fixed
// phase order. Backends (physics, rendering, UI, audio, scripts) plug in as
// Subsystems and are called at their phases.
//
// Frame order: clocks; main-thread queue; paused/resumed calls; first-frame calls;
// input (devices, then user interface); fixed physics steps with their contact calls;
// delayed calls; per-frame calls; sequences; late per-frame calls; rendering; GUI
// pass; deferred removals; scene change.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/asset_reader.h"
#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/application.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/scheduler.h"
#include "platform/scene/sequence.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"

namespace engine {

class Engine;

// A backend or service called at fixed phases of each frame.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void onFrameStart(Engine&) {}            // right after the clocks advance
  virtual void onPollInput(Engine&) {}             // feed devices into Input
  virtual void onInput(Engine&) {}                 // after Input::beginFrame: UI dispatch
  virtual void onFixedStep(Engine&, double /*stepSec*/) {}  // each physics step, contacts included
  virtual void onFixedStepsDone(Engine&, int /*stepsRun*/) {}  // once a frame, after its steps (0 or more)
  virtual void onRender(Engine&) {}                // cameras, canvases
  virtual void onGuiBegin(Engine&) {}              // before components' GUI calls
  virtual void onGuiEnd(Engine&) {}                // after them (draw, present)
  virtual void onFrameEnd(Engine&) {}              // after removals and scene change
  virtual void onSceneLoaded(Engine&) {}           // after a new scene is built
};

struct EngineConfig {
  bool headless = true;
  double frameStepSec = 1.0 / 60.0;  // manual clock step
  bool manualClock = true;
  uint32_t seed = 12345;
  int screenWidth = 1280;
  int screenHeight = 720;
  std::string assetsDir;
};

class Engine {
 public:
  // `prefs` may be null: an in-memory store is made. The store reports save failures
  // in this engine's log from now on.
  explicit Engine(EngineConfig config = {}, std::unique_ptr<PreferenceStore> prefs = nullptr);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const EngineConfig& config() const noexcept { return m_config; }
  Log& log() noexcept { return m_log; }
  Time& time() noexcept { return *m_time; }
  const Time& time() const noexcept { return *m_time; }
  PreferenceStore& prefs() noexcept { return *m_prefs; }
  // Swaps in another store (start-up, before the first scene is built).
  void setPrefs(std::unique_ptr<PreferenceStore> prefs) {
    if (prefs) m_prefs = std::move(prefs);
  }
  Input& input() noexcept { return m_input; }
  World& world() noexcept { return *m_world; }
  SceneManager& scenes() noexcept { return *m_scenes; }
  Scheduler& scheduler() noexcept { return *m_scheduler; }
  SequenceRunner& sequences() noexcept { return *m_sequences; }
  Application& app() noexcept { return m_app; }
  Random& random() noexcept { return m_random; }
  const std::string& assetsDir() const noexcept { return m_config.assetsDir; }
  // Every data file the game reads comes through here: by default the files under
  // assetsDir(); a platform whose data is packaged otherwise swaps in its own reader.
  const AssetReader& assets() const noexcept { return *m_assets; }
  void setAssetReader(std::unique_ptr<AssetReader> reader) {
    if (reader) m_assets = std::move(reader);
  }

  // Subsystems run in the order they were added; the engine owns them.
  template <class T>
  T& addSubsystem(std::unique_ptr<T> s) {
    T& ref = *s;
    m_subsystems.push_back(std::move(s));
    return ref;
  }
  template <class T>
  T* subsystem() const {
    for (auto& s : m_subsystems)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // Run-wide engine-layer state that has no better owner (render resources, the GUI
  // context): made on first use from `T(Engine&)`, owned by the engine and freed after
  // the world and the subsystems, so components and backends may use it to the end.
  template <class T>
  T& service() {
    for (auto& s : m_services)
      if (*s.type == typeid(T)) return *static_cast<T*>(s.object.get());
    auto owned = std::make_unique<T>(*this);
    T& ref = *owned;
    m_services.push_back({&typeid(T), ServicePtr(owned.release(), [](void* p) { delete static_cast<T*>(p); })});
    return ref;
  }

  // Queues an action for the main thread; safe from any thread. Runs at the next frame start.
  void queueOnMainThread(std::function<void()> action);

  // Runs one frame. Returns false once quit has taken effect.
  bool runFrame();
  bool quitDone() const noexcept { return m_quitDone; }

 private:
  void deliverPause();
  void runMainThreadQueue();
  void finishQuit();

  using ServicePtr = std::unique_ptr<void, void (*)(void*)>;
  struct Service {
    const std::type_info* type;
    ServicePtr object;
  };

  EngineConfig m_config;
  std::unique_ptr<AssetReader> m_assets;
  Log m_log;
  std::vector<Service> m_services;  // declared early: freed after everything that uses them
  std::unique_ptr<Time> m_time;
  std::unique_ptr<PreferenceStore> m_prefs;
  Input m_input;
  Application m_app;
  Random m_random;
  std::unique_ptr<Scheduler> m_scheduler;
  std::unique_ptr<SequenceRunner> m_sequences;
  std::unique_ptr<World> m_world;
  std::unique_ptr<SceneManager> m_scenes;
  std::vector<std::unique_ptr<Subsystem>> m_subsystems;
  std::mutex m_queueMutex;
  std::vector<std::function<void()>> m_queue;
  bool m_deliveredPaused = false;
  bool m_quitDone = false;
};

}  // namespace engine
