/*
 * Keeps the registered scenes and decides which one is built next. Load calls only record a
 * request; endFrame picks one winner, removes the objects that are not persistent and runs the
 * scene's builder. Direct and background loads draw numbers from one shared counter, so the latest
 * request or release can be found across both kinds. startWith skips this and builds at once.
 */
#include "platform/scene/scene_manager.h"

#include "platform/scene/engine.h"
#include "platform/scene/frame_phases.h"

namespace engine {

void SceneLoad::setAllowSceneActivation(bool allow) noexcept {
  if (!m_valid || m_superseded || m_done) return;
  // Going from held to allowed takes a fresh number, so the load competes by its release, not its
  // request. Requested as 3 and released as 6, it beats a direct load numbered 5. Allowing it
  // twice changes nothing.
  if (allow && !m_allow && m_requests) m_releaseRequest = ++*m_requests;
  m_allow = allow;
}

void SceneManager::registerScene(std::string name, SceneBuilder builder, std::vector<std::string> aliases) {
  m_scenes.push_back({std::move(name), std::move(aliases), std::move(builder)});
}

// The earliest registered scene that matches by name or alias wins, so its alias hides a later
// scene's own name.
int SceneManager::buildIndex(std::string_view name) const {
  for (size_t i = 0; i < m_scenes.size(); ++i) {
    if (m_scenes[i].name == name) return static_cast<int>(i);
    for (auto& a : m_scenes[i].aliases)
      if (a == name) return static_cast<int>(i);
  }
  return -1;
}

const std::string& SceneManager::sceneName(int index) const {
  static const std::string none;
  if (index < 0 || index >= static_cast<int>(m_scenes.size())) return none;
  return m_scenes[static_cast<size_t>(index)].name;
}

const std::string& SceneManager::activeSceneName() const { return sceneName(m_active); }

bool SceneManager::isActive(std::string_view name) const {
  // Before the first build m_active is -1, which is also what an unknown name gives; without the
  // first test the two would match.
  return m_active >= 0 && buildIndex(name) == m_active;
}

// A later valid call replaces the pending scene, while a failed one leaves it in place.
bool SceneManager::loadScene(std::string_view name) {
  const int index = buildIndex(name);
  if (index < 0) {
    m_engine.log().error("scene: no scene named \"" + std::string(name) + "\"; nothing loaded");
    return false;
  }
  m_pending = index;
  m_pendingRequest = ++*m_requests;
  return true;
}

bool SceneManager::loadScene(int index) {
  if (index < 0 || index >= static_cast<int>(m_scenes.size())) {
    m_engine.log().error("scene: no scene at build index " + std::to_string(index) + "; nothing loaded");
    return false;
  }
  m_pending = index;
  m_pendingRequest = ++*m_requests;
  return true;
}

std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(std::string_view name) {
  auto op = std::make_shared<SceneLoad>();
  op->m_name = std::string(name);
  op->m_index = buildIndex(name);
  op->m_requestFrame = m_engine.time().frameCount();
  if (op->m_index < 0) {
    m_engine.log().error("scene: no scene named \"" + std::string(name) + "\"; background load never completes");
    // The caller gets a load marked invalid instead of null. It is never put in m_loads, so
    // endFrame does not touch it.
    op->m_valid = false;
    op->m_allow = false;
    return op;
  }
  op->m_valid = true;
  op->m_requests = m_requests;
  op->m_releaseRequest = ++*m_requests;
  m_loads.push_back(op);
  return op;
}

bool SceneManager::startWith(std::string_view name) {
  const int index = buildIndex(name);
  if (index < 0) {
    m_engine.log().error("scene: no scene named \"" + std::string(name) + "\"");
    return false;
  }
  build(index);
  return true;
}

bool SceneManager::startWith(int index) {
  if (index < 0 || index >= static_cast<int>(m_scenes.size())) return false;
  build(index);
  return true;
}

void SceneManager::endFrame() {
  const uint64_t frame = m_engine.time().frameCount();
  // A held load whose every other handle is gone can never be released: drop it.
  std::erase_if(m_loads, [](const std::shared_ptr<SceneLoad>& op) { return !op->m_allow && op.use_count() == 1; });
  // Preparation runs no game code; here a load is ready in the frame after its request.
  for (auto& op : m_loads) {
    if (!op->m_ready && frame > op->m_requestFrame) {
      op->m_ready = true;
      op->m_progress = 1.0f;
    }
  }
  // Of the changes due now, the one requested (or released) last wins; the others lose.
  SceneLoad* winner = nullptr;
  uint64_t winningRequest = m_pending >= 0 ? m_pendingRequest : 0;
  for (auto& op : m_loads) {
    if (op->m_ready && op->m_allow && op->m_releaseRequest > winningRequest) {
      winner = op.get();
      winningRequest = op->m_releaseRequest;
    }
  }
  // The index is copied out first because the erase below may free the winner when the manager
  // holds its last handle.
  int index = winner ? winner->m_index : m_pending;
  // Cleared before the build, so a loadScene call made by the builder survives until the next
  // endFrame.
  m_pending = -1;
  std::erase_if(m_loads, [winner](const std::shared_ptr<SceneLoad>& op) {
    // Loads still held or not ready stay in the list for a later frame; the other losers are
    // marked superseded and dropped.
    if (!op->m_ready || !op->m_allow) return false;
    if (op.get() == winner) {
      op->m_done = true;
    } else {
      op->m_superseded = true;
    }
    return true;
  });
  if (index >= 0) {
    internal::FramePhases::removeSceneObjects(m_engine.world());
    build(index);
  }
}

void SceneManager::build(int index) {
  // Set before the builder runs, so code called during the build already sees the new scene as
  // active.
  m_active = index;
  ++m_loadCount;
  World& world = m_engine.world();
  internal::FramePhases::beginBuild(world);
  if (auto& b = m_scenes[static_cast<size_t>(index)].builder) b(m_engine);
  internal::FramePhases::endBuild(world);
  // Removals asked for while the scene was built happen before the next frame.
  internal::FramePhases::processRemovals(world);
}

}  // namespace engine
