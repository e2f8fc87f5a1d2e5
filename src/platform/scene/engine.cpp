/*
 * Wires the services together, runs frames and tears the world down. Each frame goes from the
 * clock through queued actions and input to the component and subsystem hooks, and leaves
 * removals, scene changes and freeing until after the GUI pass. Pause and quit are only flags on
 * the application until runFrame reads them at its own points, so hooks may set them at any moment
 * of a frame.
 */
#include "platform/scene/engine.h"

#include "platform/scene/frame_phases.h"

namespace engine {

namespace {
std::unique_ptr<Clock> makeClock(const EngineConfig& c) {
  if (c.manualClock) return std::make_unique<ManualClock>(c.frameStepSec);
  return std::make_unique<SystemClock>();
}

void reportToLog(void* log, std::string_view text) noexcept { static_cast<Log*>(log)->error(text); }
}  // namespace

Engine::Engine(EngineConfig config, std::unique_ptr<PreferenceStore> prefs)
    : m_config(std::move(config)),
      m_assets(std::make_unique<FileAssetReader>(m_config.assetsDir)),
      m_time(std::make_unique<Time>(makeClock(m_config))),
      m_prefs(prefs ? std::move(prefs) : std::make_unique<PreferenceStore>()),
      m_app(m_log),
      m_random(m_config.seed) {
  m_log.setTimeSource([t = m_time.get()] { return t->realTimeAnyThread(); });
  pushReportSink(reportToLog, &m_log);
  m_time->setLog(&m_log);
  m_prefs->setLog(&m_log);
  m_app.setScreenSize(m_config.screenWidth, m_config.screenHeight);
  m_scheduler = std::make_unique<Scheduler>(*m_time);
  m_sequences = std::make_unique<SequenceRunner>(*m_time, m_log);
  m_world = std::make_unique<World>(*this);
  m_scenes = std::make_unique<SceneManager>(*this);
}

// The world goes before the subsystems, so a component's last hooks can still reach a backend.
// After a quit the objects are already removed, and this pass repeats the removal for whatever was
// created since.
Engine::~Engine() {
  // Components may still use every service while they are torn down.
  internal::FramePhases::removeAll(*m_world);
  internal::FramePhases::collectGarbage(*m_world);
  m_world.reset();
  m_subsystems.clear();
  popReportSink(&m_log);
}

void Engine::queueOnMainThread(std::function<void()> action) {
  std::lock_guard lock(m_queueMutex);
  m_queue.push_back(std::move(action));
}

// The queue is swapped out under the lock and run outside it. An action may therefore queue
// another without deadlock; that one waits for the next frame.
void Engine::runMainThreadQueue() {
  std::vector<std::function<void()>> actions;
  {
    std::lock_guard lock(m_queueMutex);
    actions.swap(m_queue);
  }
  for (auto& a : actions) a();
}

void Engine::deliverPause() {
  const bool paused = m_app.paused();
  // Compares with the last state delivered, so pausing and resuming between two frames produces no
  // calls.
  if (paused == m_deliveredPaused) return;
  m_deliveredPaused = paused;
  internal::FramePhases::runPauseCalls(*m_world, paused);
}

// Subsystems are walked by index: a hook may add a subsystem (a service added on first
// use), which joins the walk of the phase in progress.
bool Engine::runFrame() {
  if (m_quitDone) return false;
  m_time->beginFrame();
  for (size_t k = 0; k < m_subsystems.size(); ++k) m_subsystems[k]->onFrameStart(*this);
  runMainThreadQueue();
  deliverPause();
  internal::FramePhases::runFirstFrameCalls(*m_world);
  for (size_t k = 0; k < m_subsystems.size(); ++k) m_subsystems[k]->onPollInput(*this);
  m_input.beginFrame();
  for (size_t k = 0; k < m_subsystems.size(); ++k) m_subsystems[k]->onInput(*this);
  // The count is read once, before the loop. With 0 steps due the loop is skipped, yet
  // onFixedStepsDone still runs.
  const int steps = m_time->fixedStepsDue();
  for (int i = 0; i < steps; ++i)
    for (size_t k = 0; k < m_subsystems.size(); ++k) m_subsystems[k]->onFixedStep(*this, Time::FixedStepSec);
  for (size_t k = 0; k < m_subsystems.size(); ++k) m_subsystems[k]->onFixedStepsDone(*this, steps);
  internal::FramePhases::runDueCalls(*m_scheduler);
  internal::FramePhases::runUpdateCalls(*m_world);
  internal::FramePhases::resumeDueSequences(*m_sequences);
  internal::FramePhases::runLateUpdateCalls(*m_world);
  for (size_t k = 0; k < m_subsystems.size(); ++k) m_subsystems[k]->onRender(*this);
  for (size_t k = 0; k < m_subsystems.size(); ++k) m_subsystems[k]->onGuiBegin(*this);
  internal::FramePhases::runGuiCalls(*m_world);
  // Reverse order nests the pairs: with subsystems A and B the calls are A begin, B begin, B end,
  // A end.
  for (size_t k = m_subsystems.size(); k-- > 0;) m_subsystems[k]->onGuiEnd(*this);
  internal::FramePhases::processRemovals(*m_world);
  // Comparing counts instead of scene names also catches a reload of the scene already active.
  const uint64_t loadsBefore = m_scenes->loadCount();
  internal::FramePhases::endFrame(*m_scenes);
  if (m_scenes->loadCount() != loadsBefore)
    for (size_t k = 0; k < m_subsystems.size(); ++k) m_subsystems[k]->onSceneLoaded(*this);
  internal::FramePhases::collectGarbage(*m_world);
  for (size_t k = 0; k < m_subsystems.size(); ++k) m_subsystems[k]->onFrameEnd(*this);
  // Tested last, so the frame in which quit was requested still runs all its phases.
  if (m_app.quitRequested()) {
    finishQuit();
    return false;
  }
  return true;
}

void Engine::finishQuit() {
  internal::FramePhases::removeAll(*m_world);
  internal::FramePhases::collectGarbage(*m_world);
  m_quitDone = true;
}

}  // namespace engine
