#pragma once
// The live object set: every scene object and component, in creation order, the
// lifecycle calls, removal (deferred and immediate), finds, builds and the
// persistent set that survives scene loads.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace engine {

class Engine;
namespace internal {
class FramePhases;
}

// Told of every pose set by code on an object that has pose watchers (see
// SceneObject::addPoseWatchers), or on one of its ancestors' behalf when it is moved
// under another parent.
class PoseObserver {
 public:
  virtual void poseSet(SceneObject& object) noexcept = 0;

 protected:
  ~PoseObserver() = default;
};

// A named builder of an object tree ("make a dialog from its template").
struct Template {
  std::string name;
  std::function<SceneObject&(Engine&, SceneObject* parent)> build;
  explicit operator bool() const noexcept { return static_cast<bool>(build); }
};

class World {
 public:
  explicit World(Engine& engine);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Engine& engine() const noexcept { return m_engine; }

  // An empty object: active, at the origin, named "Object" unless named.
  SceneObject& createObject(std::string name = "Object", SceneObject* parent = nullptr);
  // Builds a fresh tree from a template; its created/enabled calls have run on return.
  SceneObject* instantiate(const Template& t, SceneObject* parent = nullptr);

  // Deferred removal: the object stays live until the end of the frame.
  void destroy(SceneObject& object);
  void destroy(Component& component);
  // Immediate removal: handles test empty as soon as this returns.
  void destroyImmediate(SceneObject& object);
  void destroyImmediate(Component& component);

  // Marks the root of the object's tree to survive scene loads.
  void keepAcrossScenes(SceneObject& object);

  // Finds consider components on objects active in the tree, in creation order. Each
  // type's components are remembered from one find to the next, so a find looks only
  // at components of that type and at those made since.
  template <class T>
  T* findObjectOfType() const {
    for (size_t slot : slotsOfType<T>())
      if (Component* c = m_components[slot]; c && !c->m_removed && c->object().activeInHierarchy())
        return dynamic_cast<T*>(c);
    return nullptr;
  }
  template <class T>
  std::vector<T*> findObjectsOfType() const {
    std::vector<T*> out;
    for (size_t slot : slotsOfType<T>())
      if (Component* c = m_components[slot]; c && !c->m_removed && c->object().activeInHierarchy())
        out.push_back(dynamic_cast<T*>(c));
    return out;
  }
  // Like findObjectsOfType, including components on inactive objects.
  template <class T>
  std::vector<T*> findAllObjectsOfType() const {
    std::vector<T*> out;
    for (size_t slot : slotsOfType<T>())
      if (Component* c = m_components[slot]; c && !c->m_removed) out.push_back(dynamic_cast<T*>(c));
    return out;
  }
  // Earliest-created object, active in the tree, whose tag is exactly `tag`. Each tag
  // asked for remembers its objects until a tag changes (tags are set as a scene is
  // built), so asking every frame costs the objects with that tag, not every object.
  SceneObject* findWithTag(std::string_view tag) const;
  // Earliest-created object active in the tree with this name; a '/' path walks from a root.
  SceneObject* find(std::string_view nameOrPath) const;
  // Every object with this name or path, active or not, in creation order.
  std::vector<SceneObject*> findAll(std::string_view nameOrPath) const;

  // Roots in creation order (scene objects and persistent ones).
  std::vector<SceneObject*> roots() const;
  size_t objectCount() const;
  size_t componentCount() const;

  // True while a scene build or a template copy holds created and enabled calls.
  bool building() const noexcept { return !m_buildStack.empty(); }

  int64_t nextId() noexcept { return ++m_lastId; }

  // One observer of watched poses (the physics world), or null.
  void setPoseObserver(PoseObserver* observer) noexcept { m_poseObserver = observer; }
  void notePoseSet(SceneObject& object) noexcept {
    if (m_poseObserver) m_poseObserver->poseSet(object);
  }
  // Grows whenever an object is marked for removal (or joins a marked tree), so that
  // a subsystem can tell at a glance that nothing new is on its way out.
  uint64_t removalMarks() const noexcept { return m_removalMarks; }

 private:
  friend class SceneObject;
  friend class Component;
  friend class internal::FramePhases;

  // Frame phases and housekeeping: called through internal::FramePhases only.
  void beginBuild();
  void endBuild();
  void runPauseCalls(bool paused);
  void runFirstFrameCalls();
  void runUpdateCalls();
  void runLateUpdateCalls();
  void runGuiCalls();
  void processRemovals();
  void removeSceneObjects();
  void removeAll();
  void collectGarbage();

  // Places in m_components of the components that are a T (null places included).
  template <class T>
  const std::vector<size_t>& slotsOfType() const {
    return slotsOf(&TypeKey<T>, [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; });
  }
  template <class T>
  static inline const char TypeKey = 0;  // its address names T
  const std::vector<size_t>& slotsOf(const void* type, bool (*isA)(const Component*)) const;
  // Places in m_objects of the objects tagged `tag` (null places included).
  const std::vector<size_t>& slotsOfTag(std::string_view tag) const;
  void noteTagChanged() noexcept { ++m_tagsChanged; }

  void registerComponent(Component& c);
  void onAttached(Component& c);
  void activateComponent(Component& c);
  void runActivation(Component& c);
  void onObjectActivated(SceneObject& o);
  void onObjectDeactivated(SceneObject& o);
  void deactivateTree(SceneObject& o);
  void disableComponent(Component& c);
  void removeTree(SceneObject& o);
  void removeComponentNow(Component& c);
  // A marked component gets no further per-frame, late, GUI, first-frame or pause call.
  bool skipsMarked(const Component& c) const noexcept;
  void setStartQueued(Component& c, bool queued) noexcept;
  std::unique_ptr<SceneObject> detach(SceneObject& o);
  template <class Fn>
  void forEachComponent(Fn&& fn);
  // Calls `fn` on each started component with the hook of `phase` (the bit's index),
  // in creation order.
  template <class Fn>
  void forEachCaller(int phase, Fn&& fn);
  // Puts components that have just had their first-frame call on the lists of the
  // per-frame hooks they have, in creation order.
  void joinCallers(const std::vector<Component*>& started);

  Engine& m_engine;
  int64_t m_lastId = 0;
  std::vector<std::unique_ptr<SceneObject>> m_roots;
  std::vector<SceneObject*> m_objects;   // creation order; null where removed
  uint64_t m_tagsChanged = 0;            // grows when a tag changes or m_objects is packed
  // The places in a list that match one key, kept between finds: only places added
  // since the last find are looked at, and all again once the list's generation moves.
  struct ScannedSlots {
    std::vector<size_t> slots;
    size_t scanned = 0;  // places looked at so far
    uint64_t generation = 0;
    template <class Item, class Match>
    const std::vector<size_t>& update(uint64_t current, const std::vector<Item*>& list, Match matches) {
      if (generation != current) {
        slots.clear();
        scanned = 0;
        generation = current;
      }
      for (; scanned < list.size(); ++scanned)
        if (const Item* item = list[scanned]; item && matches(*item)) slots.push_back(scanned);
      return slots;
    }
  };
  struct TagSlots : ScannedSlots {
    std::string tag;
  };
  mutable std::vector<std::unique_ptr<TagSlots>> m_tagSlots;
  std::vector<Component*> m_components;  // creation order; null where removed
  uint64_t m_componentsPacked = 0;       // grows when m_components is packed (places move)
  struct TypeSlots : ScannedSlots {
    const void* type = nullptr;
    bool (*isA)(const Component*) = nullptr;
  };
  mutable std::vector<std::unique_ptr<TypeSlots>> m_typeSlots;
  // For each per-frame hook, the same order, only the components that have it and have
  // started: a phase walks its own list, so it costs nothing for components without
  // that work, nor for those that never started (on objects never shown).
  struct CallerList {
    std::vector<Component*> items;  // null where removed
    size_t live = 0;
  };
  CallerList m_callers[detail::FramePhaseCount];
  std::vector<Component*> m_justStarted;  // kept buffers: a steady frame does not allocate
  std::vector<Component*> m_mergeScratch;
  // The same order, only those whose first frame has not come yet (null where one left;
  // the holes close once they are half the list).
  std::vector<Component*> m_starting;
  // Beside each: whether it was enabled, so its first frame may be due. The walk for
  // first frames reads these flags alone and touches only the components they name,
  // not the many on objects never shown.
  std::vector<uint8_t> m_startDue;
  size_t m_startHoles = 0;
  size_t m_startsQueued = 0;  // of those, how many were enabled (their first frame may be due)
  std::vector<Ref<SceneObject>> m_marked;
  std::vector<Ref<Component>> m_markedComponents;
  std::vector<std::vector<Ref<Component>>> m_buildStack;
  std::vector<std::unique_ptr<SceneObject>> m_graveyard;
  std::vector<std::unique_ptr<Component>> m_componentGraveyard;
  size_t m_liveObjects = 0;
  size_t m_liveComponents = 0;
  PoseObserver* m_poseObserver = nullptr;
  uint64_t m_removalMarks = 0;
};

}  // namespace engine
