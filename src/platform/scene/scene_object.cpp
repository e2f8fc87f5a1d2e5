/*
 * Keeps state that follows from the object tree in step as flags and parents change: the
 * active-chain flag, the pose-watcher counts and the world's removal marks. setActive and
 * setParent compare activeInHierarchy() before and after a change and notify the world only when
 * it flips. A non-root object is owned by its parent's child list, a root by the world. Removal
 * and persistence queries walk up the parent links on each call.
 */
#include "platform/scene/scene_object.h"

#include "platform/scene/engine.h"
#include "platform/scene/world.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string name, int64_t id)
    : m_world(world), m_name(std::move(name)), m_id(id), m_transform(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::setTag(std::string tag) {
  m_tag = std::move(tag);
  m_world.noteTagChanged();
}

std::string SceneObject::textForm() const { return m_name + " (id " + std::to_string(m_id) + ")"; }

// Reads the parent's kept flag, so the parent must be up to date first; the recursion therefore
// runs from the top down.
void SceneObject::refreshActiveChain() noexcept {
  const bool chain = m_activeSelf && (!m_parent || m_parent->m_activeChain);
  // The children's flags follow from this one and their own: unchanged here, unchanged there.
  if (chain == m_activeChain) return;
  m_activeChain = chain;
  for (auto& c : m_children) c->refreshActiveChain();
}

void SceneObject::setActive(bool active) {
  if (m_activeSelf == active || m_removing) return;
  // Under an inactive parent both readings are false, so only the object's own flag changes and
  // nobody is told.
  const bool was = activeInHierarchy();
  m_activeSelf = active;
  refreshActiveChain();
  const bool now = activeInHierarchy();
  if (!was && now) m_world.onObjectActivated(*this);
  if (was && !now) m_world.onObjectDeactivated(*this);
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
  if (parent == m_parent) return;
  // A tree being removed is freed as one piece: nothing may join it or leave it now.
  if (m_removing || (parent && parent->isBeingRemoved())) {
    m_world.engine().log().error("scene: " + textForm() + " not moved under " +
                                 (parent ? parent->textForm() : std::string("the root")) + ": " +
                                 (m_removing ? textForm() : parent->textForm()) + " is being removed");
    return;
  }
  for (SceneObject* p = parent; p; p = p->m_parent)
    if (p == this) return;  // would make a cycle
  // Read before the move, because the world pose is worked out through the old parent.
  const Vec3 pos = m_transform.position();
  const Quat rot = m_transform.rotation();
  const bool was = activeInHierarchy();
  const bool wasMarked = isMarkedForRemoval();
  // The old ancestors lose this subtree's count while m_parent still leads to them. With 3
  // watchers here, an old parent at 5 drops to 2 and a new one at 1 rises to 4.
  for (SceneObject* p = m_parent; p; p = p->m_parent) p->m_poseWatchers -= m_poseWatchers;
  std::unique_ptr<SceneObject> self = m_world.detach(*this);
  m_parent = parent;
  // Matrices kept below here were built under the old parent.
  m_transform.worldMoved();
  refreshActiveChain();
  if (parent) {
    parent->m_children.push_back(std::move(self));
  } else {
    m_world.m_roots.push_back(std::move(self));
  }
  for (SceneObject* p = m_parent; p; p = p->m_parent) p->m_poseWatchers += m_poseWatchers;
  if (!wasMarked && isMarkedForRemoval()) ++m_world.m_removalMarks;  // joined a marked tree
  // Position and rotation are restored but local scale is not: scale 1 under a parent of scale 2
  // becomes world scale 2.
  if (keepWorldPose) {
    m_transform.setPosition(pos);
    m_transform.setRotation(rot);
  } else {
    // The same local pose under another parent is a new world pose: counted as set.
    m_transform.setLocalPosition(m_transform.localPosition());
  }
  const bool now = activeInHierarchy();
  if (!was && now) m_world.onObjectActivated(*this);
  if (was && !now) m_world.onObjectDeactivated(*this);
}

SceneObject* SceneObject::findChild(std::string_view name) const {
  for (auto& c : m_children)
    if (!c->m_removing && c->m_name == name) return c.get();
  return nullptr;
}

// Empty parts are skipped, so "/a//b/" finds the same object as "a/b", and an empty path returns
// this object. A missing name ends the walk with null.
SceneObject* SceneObject::findPath(std::string_view path) const {
  const SceneObject* cur = this;
  while (!path.empty() && cur) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    cur = cur->findChild(part);
  }
  return const_cast<SceneObject*>(cur);
}

SceneObject& SceneObject::root() noexcept {
  SceneObject* o = this;
  while (o->m_parent) o = o->m_parent;
  return *o;
}

void SceneObject::addPoseWatchers(int count) noexcept {
  // A negative count wraps when made unsigned, and the addition wraps back: 3 plus -1 gives 2.
  for (SceneObject* o = this; o; o = o->m_parent) o->m_poseWatchers += static_cast<uint32_t>(count);
}

bool SceneObject::isMarkedForRemoval() const noexcept {
  for (const SceneObject* o = this; o; o = o->m_parent)
    if (o->m_marked || o->m_removing) return true;
  return false;
}

bool SceneObject::isBeingRemoved() const noexcept {
  for (const SceneObject* o = this; o; o = o->m_parent)
    if (o->m_removing) return true;
  return false;
}

bool SceneObject::isPersistent() const noexcept {
  const SceneObject* o = this;
  while (o->m_parent) o = o->m_parent;
  // Only the root's flag counts, so a moved object takes on the persistence of its new tree.
  return o->m_persistent;
}

void SceneObject::attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  // The back pointers and id are filled in before the world sees the component. Moving the
  // unique_ptr leaves the component where it is, so ref stays valid.
  ref.m_object = this;
  ref.m_world = &m_world;
  ref.m_engine = &m_world.engine();
  ref.m_id = m_world.nextId();
  m_components.push_back(std::move(c));
  m_world.registerComponent(ref);
  m_world.onAttached(ref);
}

}  // namespace engine
