#include "platform/scene/world.h"

#include <algorithm>

#include "platform/scene/engine.h"

// Index:
// [Section] Paths        name paths and snapshots of children and components
// [Section] Creation     objects and template instances
// [Section] Lifecycle    registration, activation, deactivation
// [Section] Removal      deferred and immediate removal, detaching
// [Section] Finding      by tag, name or path; roots and counts
// [Section] Frame calls  the per-frame calls of the enabled components
// [Section] Teardown     end-of-frame removals, scene change, freeing

namespace engine {

namespace {

// [Section] Paths ------------------------------------------------------------------

std::vector<std::string_view> splitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    if (!part.empty()) parts.push_back(part);
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return parts;
}

// The object's name matches the last part, its parent the one before, and so on.
bool matchesPath(const SceneObject& o, const std::vector<std::string_view>& parts) {
  const SceneObject* cur = &o;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!cur || cur->name() != *it) return false;
    cur = cur->parent();
  }
  return true;
}

std::vector<Ref<Component>> componentRefs(const SceneObject& o) {
  std::vector<Ref<Component>> out;
  out.reserve(o.components().size());
  for (auto& c : o.components()) out.emplace_back(c.get());
  return out;
}

std::vector<Ref<SceneObject>> childRefs(const SceneObject& o) {
  std::vector<Ref<SceneObject>> out;
  out.reserve(o.childCount());
  for (size_t i = 0; i < o.childCount(); ++i) out.emplace_back(o.child(i));
  return out;
}

}  // namespace

// [Section] Creation ---------------------------------------------------------------

World::World(Engine& engine) : m_engine(engine) {}

World::~World() {
  removeAll();
  collectGarbage();
}

SceneObject& World::createObject(std::string name, SceneObject* parent) {
  auto obj = std::make_unique<SceneObject>(*this, std::move(name), nextId());
  SceneObject& ref = *obj;
  ref.m_slot = m_objects.size();
  m_objects.push_back(&ref);
  ++m_liveObjects;
  if (parent && parent->isBeingRemoved()) {
    // Its parent is on its way out; a child made now would be freed with it.
    m_engine.log().error("scene: " + ref.textForm() + " made at the root: its parent " + parent->textForm() +
                         " is being removed");
    parent = nullptr;
  }
  if (parent) {
    ref.m_parent = parent;
    ref.refreshActiveChain();
    parent->m_children.push_back(std::move(obj));
  } else {
    m_roots.push_back(std::move(obj));
  }
  return ref;
}

SceneObject* World::instantiate(const Template& t, SceneObject* parent) {
  if (!t.build) {
    m_engine.log().error("scene: template \"" + t.name + "\" has no builder");
    return nullptr;
  }
  beginBuild();
  SceneObject& root = t.build(m_engine, parent);
  Ref<SceneObject> rootRef(root);
  endBuild();
  return rootRef.get();
}

// [Section] Lifecycle --------------------------------------------------------------

void World::registerComponent(Component& c) {
  c.m_slot = m_components.size();
  m_components.push_back(&c);
  ++m_liveComponents;
  c.m_startSlot = m_starting.size();
  m_starting.push_back(&c);
  m_startDue.push_back(0);
}

void World::setStartQueued(Component& c, bool queued) noexcept {
  if (c.m_startQueued == queued) return;
  c.m_startQueued = queued;
  if (queued) {
    ++m_startsQueued;
  } else {
    --m_startsQueued;
  }
  if (c.m_startSlot < m_starting.size() && m_starting[c.m_startSlot] == &c) m_startDue[c.m_startSlot] = queued;
}

void World::onAttached(Component& c) {
  if (c.object().activeInHierarchy()) activateComponent(c);
}

void World::activateComponent(Component& c) {
  if (building()) {
    if (!c.m_held) {
      c.m_held = true;
      m_buildStack.back().emplace_back(&c);
    }
    return;
  }
  runActivation(c);
}

void World::runActivation(Component& c) {
  if (c.m_removed) return;
  SceneObject& o = c.object();
  if (!o.activeInHierarchy()) return;
  if (!c.m_created) {
    c.m_created = true;
    c.onCreated();
    // Removed during its own created call: no enabled call.
    if (c.m_removed || o.isMarkedForRemoval() || !o.activeInHierarchy()) return;
  }
  if (c.m_enabled && !c.m_enabledCalled) {
    c.m_enabledCalled = true;
    if (!c.m_started) setStartQueued(c, true);
    if (c.m_firstActiveFrame == UINT64_MAX) c.m_firstActiveFrame = m_engine.time().frameCount();
    c.onEnabled();
  }
}

void World::beginBuild() { m_buildStack.emplace_back(); }

void World::endBuild() {
  ENGINE_ASSERT(!m_buildStack.empty(), "endBuild without beginBuild");
  if (m_buildStack.empty()) return;
  std::vector<Ref<Component>> held = std::move(m_buildStack.back());
  m_buildStack.pop_back();
  for (auto& ref : held) {
    if (Component* c = ref.get()) {
      c->m_held = false;
      runActivation(*c);
    }
  }
}

void World::onObjectActivated(SceneObject& o) {
  if (o.m_removing || !o.m_activeSelf) return;
  for (auto& ref : componentRefs(o))
    if (Component* c = ref.get()) activateComponent(*c);
  for (auto& ch : childRefs(o))
    if (SceneObject* child = ch.get(); child && child->activeInHierarchy()) onObjectActivated(*child);
}

void World::onObjectDeactivated(SceneObject& o) { deactivateTree(o); }

void World::deactivateTree(SceneObject& o) {
  for (auto& ref : componentRefs(o)) {
    if (Component* c = ref.get()) {
      disableComponent(*c);
      m_engine.sequences().stopAll(*c);
    }
  }
  for (auto& ch : childRefs(o))
    if (SceneObject* child = ch.get(); child && child->m_activeSelf) deactivateTree(*child);
}

void World::disableComponent(Component& c) {
  if (!c.m_enabledCalled) return;
  c.m_enabledCalled = false;
  if (c.m_startQueued) {
    // Switched off before its first frame (a panel hidden as the scene starts): nothing
    // is due until it is enabled again, which queues it anew.
    setStartQueued(c, false);
  }
  c.onDisabled();
}

// [Section] Removal ----------------------------------------------------------------

void World::destroy(SceneObject& object) {
  if (object.m_removing || object.m_marked) return;
  object.m_marked = true;
  ++m_removalMarks;
  m_marked.emplace_back(&object);
}

void World::destroy(Component& component) {
  if (component.m_removed || component.m_marked) return;
  component.m_marked = true;
  m_markedComponents.emplace_back(&component);
}

void World::destroyImmediate(SceneObject& object) {
  if (object.m_removing) return;
  removeTree(object);
  std::unique_ptr<SceneObject> owned = detach(object);
  if (owned) m_graveyard.push_back(std::move(owned));
}

void World::destroyImmediate(Component& c) {
  if (c.m_removed) return;
  Ref<Component> keep(&c);
  disableComponent(c);
  if (c.m_removed) return;
  removeComponentNow(c);
  // Move its storage to the graveyard so a hook still on the stack stays valid.
  auto& list = c.object().m_components;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == &c) {
      m_componentGraveyard.push_back(std::move(*it));
      list.erase(it);
      break;
    }
  }
}

void World::removeComponentNow(Component& c) {
  c.m_removed = true;
  setStartQueued(c, false);
  if (c.m_created) c.onRemoved();
  m_engine.sequences().stopAll(c);
  m_engine.scheduler().cancelAll(c);
  c.endLife();
  if (c.m_slot < m_components.size() && m_components[c.m_slot] == &c) {
    m_components[c.m_slot] = nullptr;
    --m_liveComponents;
  }
  for (int k = 0; k < detail::FramePhaseCount; ++k) {
    CallerList& list = m_callers[k];
    const uint32_t slot = c.m_callerSlot[k];
    if (slot < list.items.size() && list.items[slot] == &c) {
      list.items[slot] = nullptr;
      --list.live;
    }
  }
  if (c.m_startSlot < m_starting.size() && m_starting[c.m_startSlot] == &c) {
    m_starting[c.m_startSlot] = nullptr;
    m_startDue[c.m_startSlot] = 0;
    ++m_startHoles;
  }
}

void World::removeTree(SceneObject& root) {
  // Mark the whole tree first so re-entrant removals of any part do nothing.
  std::vector<SceneObject*> order;
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    order.push_back(o);
    for (size_t i = o->m_children.size(); i-- > 0;) stack.push_back(o->m_children[i].get());
  }
  for (SceneObject* o : order) o->m_removing = true;
  // Every component still enabled gets its disabled call, whatever the active flags say
  // now: a removal started inside a deactivation finds them switched off already.
  for (SceneObject* o : order) {
    for (auto& ref : componentRefs(*o)) {
      if (Component* c = ref.get()) {
        disableComponent(*c);
        m_engine.sequences().stopAll(*c);
      }
    }
  }
  for (SceneObject* o : order) {
    for (auto& ref : componentRefs(*o))
      if (Component* c = ref.get(); c && !c->m_removed) removeComponentNow(*c);
  }
  for (SceneObject* o : order) {
    o->endLife();
    if (o->m_slot < m_objects.size() && m_objects[o->m_slot] == o) {
      m_objects[o->m_slot] = nullptr;
      --m_liveObjects;
    }
  }
}

std::unique_ptr<SceneObject> World::detach(SceneObject& o) {
  auto& list = o.m_parent ? o.m_parent->m_children : m_roots;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == &o) {
      std::unique_ptr<SceneObject> owned = std::move(*it);
      list.erase(it);
      return owned;
    }
  }
  return nullptr;
}

void World::keepAcrossScenes(SceneObject& object) { object.root().m_persistent = true; }

// [Section] Finding ----------------------------------------------------------------

SceneObject* World::findWithTag(std::string_view tag) const {
  for (size_t slot : slotsOfTag(tag))
    if (SceneObject* o = m_objects[slot]; o && !o->m_removing && o->activeInHierarchy()) return o;
  return nullptr;
}

const std::vector<size_t>& World::slotsOfTag(std::string_view tag) const {
  TagSlots* entry = nullptr;
  for (auto& t : m_tagSlots)
    if (t->tag == tag) {
      entry = t.get();
      break;
    }
  if (!entry) {
    entry = m_tagSlots.emplace_back(std::make_unique<TagSlots>()).get();
    entry->tag = std::string(tag);
    entry->generation = m_tagsChanged;
  }
  return entry->update(m_tagsChanged, m_objects, [tag](const SceneObject& o) { return o.m_tag == tag; });
}

SceneObject* World::find(std::string_view nameOrPath) const {
  const auto parts = splitPath(nameOrPath);
  if (parts.empty()) return nullptr;
  for (SceneObject* o : m_objects)
    if (o && !o->m_removing && o->activeInHierarchy() && matchesPath(*o, parts)) return o;
  return nullptr;
}

std::vector<SceneObject*> World::findAll(std::string_view nameOrPath) const {
  std::vector<SceneObject*> out;
  const auto parts = splitPath(nameOrPath);
  if (parts.empty()) return out;
  for (SceneObject* o : m_objects)
    if (o && !o->m_removing && matchesPath(*o, parts)) out.push_back(o);
  return out;
}

std::vector<SceneObject*> World::roots() const {
  std::vector<SceneObject*> out;
  for (auto& r : m_roots)
    if (!r->m_removing) out.push_back(r.get());
  return out;
}

const std::vector<size_t>& World::slotsOf(const void* type, bool (*isA)(const Component*)) const {
  TypeSlots* entry = nullptr;
  for (auto& t : m_typeSlots)
    if (t->type == type) {
      entry = t.get();
      break;
    }
  if (!entry) {
    entry = m_typeSlots.emplace_back(std::make_unique<TypeSlots>()).get();
    entry->type = type;
    entry->isA = isA;
    entry->generation = m_componentsPacked;
  }
  // A place is never reused until the list is packed, so a remembered place holds this
  // type's component or null.
  return entry->update(m_componentsPacked, m_components, [isA](const Component& c) { return isA(&c); });
}

size_t World::objectCount() const { return m_liveObjects; }
size_t World::componentCount() const { return m_liveComponents; }

// [Section] Frame calls ------------------------------------------------------------

template <class Fn>
void World::forEachComponent(Fn&& fn) {
  // Components added during the phase are not visited: they get no call before their first frame.
  const size_t n = m_components.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = m_components[i];
    if (c && !c->m_removed) fn(*c);
  }
}

template <class Fn>
void World::forEachCaller(int phase, Fn&& fn) {
  // Only components that have started are on the list, and they join it between
  // phases, so the list does not grow during the walk.
  const std::vector<Component*>& items = m_callers[phase].items;
  const size_t n = items.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = items[i];
    if (c && !c->m_removed) fn(*c);
  }
}

void World::joinCallers(const std::vector<Component*>& started) {
  for (int k = 0; k < detail::FramePhaseCount; ++k) {
    const auto bit = static_cast<uint8_t>(1u << k);
    CallerList& list = m_callers[k];
    // `started` is in creation order; most of a frame's starters are newer than every
    // caller, and join at the end.
    size_t first = 0;
    while (first < started.size() && !((started[first]->m_phases & bit) && !started[first]->m_removed)) ++first;
    if (first == started.size()) continue;
    const Component* newestCaller = nullptr;
    for (size_t i = list.items.size(); i-- > 0 && !newestCaller;) newestCaller = list.items[i];
    if (!newestCaller || newestCaller->id() < started[first]->id()) {
      for (size_t i = first; i < started.size(); ++i) {
        Component* c = started[i];
        if (!(c->m_phases & bit) || c->m_removed) continue;
        c->m_callerSlot[k] = static_cast<uint32_t>(list.items.size());
        list.items.push_back(c);
        ++list.live;
      }
      continue;
    }
    // An older component started late (an object shown for the first time): merge by
    // creation order, leaving out the removed ones' empty places.
    std::vector<Component*>& merged = m_mergeScratch;
    merged.clear();
    size_t a = 0, b = first;
    auto nextStarter = [&] {
      while (b < started.size() && !((started[b]->m_phases & bit) && !started[b]->m_removed)) ++b;
    };
    nextStarter();
    while (a < list.items.size() || b < started.size()) {
      if (a < list.items.size() && !list.items[a]) {
        ++a;
      } else if (b >= started.size() || (a < list.items.size() && list.items[a]->id() < started[b]->id())) {
        merged.push_back(list.items[a++]);
      } else {
        merged.push_back(started[b++]);
        nextStarter();
      }
    }
    list.items.swap(merged);
    list.live = list.items.size();
    for (size_t i = 0; i < list.items.size(); ++i) list.items[i]->m_callerSlot[k] = static_cast<uint32_t>(i);
  }
}

bool World::skipsMarked(const Component& c) const noexcept {
  // Nothing is marked in a steady frame, so the walk up the tree is rarely needed.
  if (m_marked.empty() && m_markedComponents.empty()) return false;
  return c.isMarkedForRemoval();
}

void World::runPauseCalls(bool paused) {
  forEachComponent([&](Component& c) {
    if (c.m_enabledCalled && !skipsMarked(c)) c.onApplicationPause(paused);
  });
}

void World::runFirstFrameCalls() {
  // In a steady frame every enabled component has started: the list holds only those
  // never enabled yet (on inactive objects), and none of them is due.
  if (m_startsQueued == 0) return;
  const uint64_t frame = m_engine.time().frameCount();
  // Components added during the phase are not visited: they get no call before their first frame.
  const size_t n = m_starting.size();
  m_justStarted.clear();
  for (size_t i = 0; i < n; ++i) {
    // One never enabled, or switched off again, is not due: only flagged ones are read.
    if (!m_startDue[i]) continue;
    Component* c = m_starting[i];
    if (!c || c->m_removed) continue;
    if (c->m_started || !c->m_enabledCalled || c->m_firstActiveFrame >= frame) continue;
    if (skipsMarked(*c)) continue;
    c->m_started = true;
    setStartQueued(*c, false);
    m_starting[i] = nullptr;
    ++m_startHoles;
    if (c->m_phases) m_justStarted.push_back(c);
    c->onFirstFrame();
  }
  // They get this frame's per-frame calls (those removed meanwhile do not join).
  joinCallers(m_justStarted);
  m_justStarted.clear();
  // Those that started or left make holes; once they are half the list it closes up,
  // the rest keeping their order (later additions too).
  if (m_startHoles * 2 <= m_starting.size()) return;
  size_t kept = 0;
  for (size_t i = 0; i < m_starting.size(); ++i) {
    Component* c = m_starting[i];
    if (!c || c->m_started) continue;
    c->m_startSlot = kept;
    m_startDue[kept] = m_startDue[i];
    m_starting[kept++] = c;
  }
  m_starting.resize(kept);
  m_startDue.resize(kept);
  m_startHoles = 0;
}

void World::runUpdateCalls() {
  forEachCaller(0, [this](Component& c) {
    if (c.m_started && c.m_enabledCalled && !skipsMarked(c)) c.onUpdate();
  });
}

void World::runLateUpdateCalls() {
  forEachCaller(1, [this](Component& c) {
    if (c.m_started && c.m_enabledCalled && !skipsMarked(c)) c.onLateUpdate();
  });
}

void World::runGuiCalls() {
  forEachCaller(2, [this](Component& c) {
    if (c.m_started && c.m_enabledCalled && !skipsMarked(c)) c.onGui();
  });
}

// [Section] Teardown ---------------------------------------------------------------

void World::processRemovals() {
  for (size_t i = 0; i < m_marked.size(); ++i)
    if (SceneObject* o = m_marked[i].get()) destroyImmediate(*o);
  m_marked.clear();
  for (size_t i = 0; i < m_markedComponents.size(); ++i)
    if (Component* c = m_markedComponents[i].get()) destroyImmediate(*c);
  m_markedComponents.clear();
}

void World::removeSceneObjects() {
  // Teardown hooks may make new objects; they belong to the scene that is going, so
  // sweep again until none is left (bounded: a hook that always makes one more would
  // otherwise never let the load finish).
  constexpr int MaxSweeps = 16;
  for (int sweep = 0; sweep < MaxSweeps; ++sweep) {
    std::vector<Ref<SceneObject>> doomed;
    for (auto& r : m_roots)
      if (!r->m_persistent && !r->m_removing) doomed.emplace_back(r.get());
    if (doomed.empty()) return;
    for (auto& ref : doomed)
      if (SceneObject* o = ref.get()) destroyImmediate(*o);
  }
  m_engine.log().error("scene: teardown kept making objects; some survive into the next scene");
}

void World::removeAll() {
  // Teardown hooks may create objects; a bounded number of sweeps clears those too.
  for (int pass = 0; pass < 8 && !m_roots.empty(); ++pass) {
    std::vector<Ref<SceneObject>> doomed;
    for (auto& r : m_roots) doomed.emplace_back(r.get());
    for (auto& ref : doomed)
      if (SceneObject* o = ref.get()) destroyImmediate(*o);
  }
  m_marked.clear();
  m_markedComponents.clear();
}

void World::collectGarbage() {
  m_graveyard.clear();
  m_componentGraveyard.clear();
  // Keep the creation-order lists short once many entries were removed.
  if (m_components.size() > 64 && m_liveComponents * 2 < m_components.size()) {
    std::vector<Component*> kept;
    kept.reserve(m_liveComponents);
    for (Component* c : m_components)
      if (c) {
        c->m_slot = kept.size();
        kept.push_back(c);
      }
    m_components = std::move(kept);
    ++m_componentsPacked;
  }
  for (int k = 0; k < detail::FramePhaseCount; ++k) {
    CallerList& list = m_callers[k];
    if (list.items.size() <= 64 || list.live * 2 >= list.items.size()) continue;
    size_t kept = 0;
    for (Component* c : list.items)
      if (c) {
        c->m_callerSlot[k] = static_cast<uint32_t>(kept);
        list.items[kept++] = c;
      }
    list.items.resize(kept);
  }
  if (m_objects.size() > 64 && m_liveObjects * 2 < m_objects.size()) {
    std::vector<SceneObject*> kept;
    kept.reserve(m_liveObjects);
    for (SceneObject* o : m_objects)
      if (o) {
        o->m_slot = kept.size();
        kept.push_back(o);
      }
    m_objects = std::move(kept);
    ++m_tagsChanged;
  }
}

}  // namespace engine
