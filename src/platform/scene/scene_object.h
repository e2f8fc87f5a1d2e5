#pragma once
// A scene object: name, tag, layer, active and static flags, one transform, ordered
// children and the components it owns.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/scene/component.h"
#include "platform/scene/transform.h"

namespace engine {

class World;

class SceneObject : public Lifetime {
 public:
  SceneObject(World& world, std::string name, int64_t id);
  ~SceneObject() override;

  const std::string& name() const noexcept { return m_name; }
  void setName(std::string name) { m_name = std::move(name); }
  const std::string& tag() const noexcept { return m_tag; }
  void setTag(std::string tag);
  int layer() const noexcept { return m_layer; }
  void setLayer(int layer) noexcept { m_layer = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }
  bool isStatic() const noexcept { return m_static; }
  void setStatic(bool s) noexcept { m_static = s; }
  int64_t id() const noexcept { return m_id; }
  // Text form used in log lines: the name and the id.
  std::string textForm() const;

  bool activeSelf() const noexcept { return m_activeSelf; }
  // This object and all its ancestors are active (and it is not being removed).
  bool activeInHierarchy() const noexcept { return m_activeChain && !m_removing; }
  void setActive(bool active);

  Transform& transform() noexcept { return m_transform; }
  const Transform& transform() const noexcept { return m_transform; }

  SceneObject* parent() const noexcept { return m_parent; }
  size_t childCount() const noexcept { return m_children.size(); }
  SceneObject* child(size_t i) const noexcept { return i < m_children.size() ? m_children[i].get() : nullptr; }
  // Moves this object under `parent` (null: to the root). Keeps the world pose when asked.
  void setParent(SceneObject* parent, bool keepWorldPose = true);
  // First direct child with this name, or null.
  SceneObject* findChild(std::string_view name) const;
  // Descendant by a '/'-separated path of names below this object.
  SceneObject* findPath(std::string_view path) const;
  // Root of this object's tree.
  SceneObject& root() noexcept;

  // Adds a component. Outside a build, on an active object, its created and enabled
  // calls run before this returns.
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    // Its own declaration tells which per-frame hooks it has; a base's would be wrong.
    static_assert(std::is_same_v<typename T::EngineComponentType, T>, "declare the class with ENGINE_COMPONENT");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    c->m_phases = T::engineFramePhases();
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  template <class T>
  T* getComponent() const {
    for (auto& c : m_components)
      if (!c->m_removed)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : m_components)
      if (!c->m_removed)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first, this object first.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto& ch : m_children)
      if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->m_parent)
      if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const noexcept { return m_components; }

  World& world() const noexcept { return m_world; }
  // Marked for removal at the end of the frame (this object or an ancestor).
  bool isMarkedForRemoval() const noexcept;
  // Being removed right now (this object or an ancestor): its tree is on its way out.
  bool isBeingRemoved() const noexcept;
  // Kept across scene loads (the root of its tree was marked so).
  bool isPersistent() const noexcept;

  // Pose watchers: a subsystem that mirrors poses (physics) adds one for each thing it
  // mirrors on this object. The count covers the whole subtree, so a pose set anywhere
  // above a watched object reaches the world's pose observer, and an unwatched pose
  // costs one test.
  void addPoseWatchers(int count) noexcept;  // on this object and every ancestor
  uint32_t poseWatchers() const noexcept { return m_poseWatchers; }

 private:
  friend class World;
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto* t : getComponents<T>()) out.push_back(t);
    for (auto& ch : m_children) ch->collectInChildren<T>(out, includeInactive);
  }
  void attach(std::unique_ptr<Component> c);
  // Brings the kept "this and every ancestor active" flag of this subtree up to date
  // after an active flag or a parent changed. Every frame asks it of hundreds of
  // objects, so it is kept rather than walked up the tree each time.
  void refreshActiveChain() noexcept;

  World& m_world;
  std::string m_name;
  std::string m_tag = "Untagged";
  int m_layer = 0;
  bool m_activeSelf = true;
  bool m_activeChain = true;  // m_activeSelf of this object and of every ancestor
  bool m_static = false;
  bool m_marked = false;     // deferred removal requested
  bool m_removing = false;   // being removed now, or removed
  bool m_persistent = false; // on roots only
  int64_t m_id;
  Transform m_transform;
  SceneObject* m_parent = nullptr;
  std::vector<std::unique_ptr<SceneObject>> m_children;
  std::vector<std::unique_ptr<Component>> m_components;
  size_t m_slot = 0;  // index in the world's creation-order object list
  uint32_t m_poseWatchers = 0;  // over the subtree
};

}  // namespace engine
