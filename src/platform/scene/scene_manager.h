#pragma once
// Scenes by name: registration (build order, aliases), direct loads at the end of the
// frame, and background loads whose activation can be held.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
namespace internal {
class FramePhases;
}

using SceneBuilder = std::function<void(Engine&)>;

// A background load. Progress reads 1 once the scene is ready, held or not.
class SceneLoad {
 public:
  float progress() const noexcept { return m_progress; }
  bool isReady() const noexcept { return m_ready; }
  // True once the new scene has replaced the old one.
  bool isDone() const noexcept { return m_done; }
  // True when another scene change requested later in the frame it came due won; such
  // a load never finishes and holding or releasing it does nothing.
  bool isSuperseded() const noexcept { return m_superseded; }
  bool allowSceneActivation() const noexcept { return m_allow; }
  // Releasing counts as a request: of several changes due at the end of one frame, the
  // one requested or released last is carried out.
  void setAllowSceneActivation(bool allow) noexcept;
  // False for a load of an unknown name: it never becomes ready.
  bool isValid() const noexcept { return m_valid; }
  const std::string& sceneName() const noexcept { return m_name; }

 private:
  friend class SceneManager;
  std::string m_name;
  int m_index = -1;
  uint64_t m_requestFrame = 0;
  std::shared_ptr<uint64_t> m_requests;  // the manager's request counter
  uint64_t m_releaseRequest = 0;         // its value when activation was last allowed
  float m_progress = 0;
  bool m_ready = false;
  bool m_done = false;
  bool m_superseded = false;
  bool m_allow = true;
  bool m_valid = false;
};

class SceneManager {
 public:
  explicit SceneManager(Engine& engine) : m_engine(engine) {}

  void registerScene(std::string name, SceneBuilder builder, std::vector<std::string> aliases = {});
  // Build index of a name or alias; -1 when unknown. Exact, case-sensitive.
  int buildIndex(std::string_view name) const;
  size_t sceneCount() const noexcept { return m_scenes.size(); }
  const std::string& sceneName(int buildIndex) const;

  // Replaces the current scene at the end of this frame. Unknown names: error, no change.
  bool loadScene(std::string_view name);
  bool loadScene(int buildIndex);
  // Prepares a scene over later frames; activation may be held.
  std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view name);

  // Builds a scene at once (start-up only).
  bool startWith(std::string_view name);
  bool startWith(int buildIndex);

  int activeBuildIndex() const noexcept { return m_active; }
  // Registered name of the active scene ("" before the first).
  const std::string& activeSceneName() const;
  // The active scene is `name` or is reached through it as an alias.
  bool isActive(std::string_view name) const;
  uint64_t loadCount() const noexcept { return m_loadCount; }

  // Background loads the manager still tracks (pending, held or released).
  size_t pendingLoadCount() const noexcept { return m_loads.size(); }

 private:
  friend class internal::FramePhases;
  // End of frame: advances background loads and carries out the last change requested.
  void endFrame();

  struct Entry {
    std::string name;
    std::vector<std::string> aliases;
    SceneBuilder builder;
  };
  void build(int index);

  Engine& m_engine;
  std::vector<Entry> m_scenes;
  int m_active = -1;
  int m_pending = -1;              // direct load requested this frame, or -1
  uint64_t m_pendingRequest = 0;   // its place in the request order
  // Counts requests (direct loads, background loads, releases) so the last one wins.
  std::shared_ptr<uint64_t> m_requests = std::make_shared<uint64_t>(0);
  std::vector<std::shared_ptr<SceneLoad>> m_loads;
  uint64_t m_loadCount = 0;
};

}  // namespace engine
