/*
 * Keeps a list of movers beside Bullet's object list and installs an island manager that walks it.
 * Adding or removing an object raises the list version and marks the order stale; movers() sorts
 * again when next read. Each of the two island passes compares that version with the one it last
 * handled, then chooses Bullet's full pass or the short one.
 */
#include "platform/physics/step_world.h"

#include <algorithm>
#include <new>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

namespace engine::detail {

namespace {

bool moves(const btCollisionObject& o) {
  const int flags = o.getCollisionFlags();
  // A kinematic object counts as a mover even if its static flag is also set.
  return !(flags & btCollisionObject::CF_STATIC_OBJECT) || (flags & btCollisionObject::CF_KINEMATIC_OBJECT);
}

// Bullet's island numbering (with its static-island optimisation), run over the
// moving objects; a full pass over every object after the object list changed.
class MoverIslands final : public btSimulationIslandManager {
 public:
  explicit MoverIslands(StepWorld& world) : m_world(world) {}

  void updateActivationState(btCollisionWorld* colWorld, btDispatcher* dispatcher) override {
    if (m_world.listVersion() != m_numbered) {
      m_numbered = m_world.listVersion();
      btSimulationIslandManager::updateActivationState(colWorld, dispatcher);
      return;
    }
    int index = 0;
    for (btCollisionObject* o : m_world.movers()) {
      // Tags index the union-find elements, so dynamic objects are numbered without gaps and
      // kinematic ones skipped: dynamic, kinematic, dynamic gives 0, none, 1, and two elements.
      if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
      o->setCompanionId(-1);
      o->setHitFraction(btScalar(1));
    }
    initUnionFind(index);
    findUnions(dispatcher, colWorld);
  }

  void storeIslandActivationState(btCollisionWorld* colWorld) override {
    // Has its own version, because the numbering pass has already recorded the new one by the time
    // this runs.
    if (m_world.listVersion() != m_stored) {
      m_stored = m_world.listVersion();
      btSimulationIslandManager::storeIslandActivationState(colWorld);
      return;
    }
    int index = 0;
    for (btCollisionObject* o : m_world.movers()) {
      if (!o->isStaticOrKinematicObject()) {
        // The index must follow the same order as in updateActivationState, or objects would
        // receive another object's island.
        o->setIslandTag(getUnionFind().find(index));
        // Bullet reuses the size field here to get from an element back to its object when it
        // builds the islands, so it needs the position in the full object list, not in the movers.
        getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
        o->setCompanionId(-1);
        ++index;
      } else {
        o->setIslandTag(-1);
        o->setCompanionId(-2);
      }
    }
  }

 private:
  StepWorld& m_world;
  // List versions of the last full passes; the first step always makes one.
  uint64_t m_numbered = ~uint64_t{0};
  uint64_t m_stored = ~uint64_t{0};
};

}  // namespace

StepWorld::StepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                     btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
  // Swapped the way Bullet allocates its own, so that Bullet's destructor frees it.
  m_islandManager->~btSimulationIslandManager();
  btAlignedFree(m_islandManager);
  void* mem = btAlignedAlloc(sizeof(MoverIslands), 16);
  m_islandManager = new (mem) MoverIslands(*this);
  m_ownsIslandManager = true;
}

void StepWorld::track(btCollisionObject* object) {
  // Raised for static objects too, since they need a full pass to get their tags.
  ++m_listVersion;
  m_sorted = false;
  // A second entry for the same object would be numbered twice and shift every later tag.
  if (!moves(*object) || std::find(m_movers.begin(), m_movers.end(), object) != m_movers.end()) return;
  m_movers.push_back(object);
}

void StepWorld::untrack(btCollisionObject* object) {
  ++m_listVersion;
  m_sorted = false;  // Bullet fills the gap with its last object
  m_movers.erase(std::remove(m_movers.begin(), m_movers.end(), object), m_movers.end());
}

// Bullet's add and remove calls may route through one another; tracking is idempotent.
void StepWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
  btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
  track(object);
}

void StepWorld::addRigidBody(btRigidBody* body) {
  btDiscreteDynamicsWorld::addRigidBody(body);
  track(body);
}

void StepWorld::addRigidBody(btRigidBody* body, int group, int mask) {
  btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
  track(body);
}

void StepWorld::removeRigidBody(btRigidBody* body) {
  untrack(body);
  btDiscreteDynamicsWorld::removeRigidBody(body);
}

void StepWorld::removeCollisionObject(btCollisionObject* object) {
  untrack(object);
  btDiscreteDynamicsWorld::removeCollisionObject(object);
}

// Sorting by world index restores Bullet's order after a removal: taking B from A, B, C, D leaves
// A, D, C. The reference shows later list changes, so don't add or remove objects while iterating
// over it.
const std::vector<btCollisionObject*>& StepWorld::movers() {
  if (!m_sorted) {
    std::sort(m_movers.begin(), m_movers.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
      return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    });
    m_sorted = true;
  }
  return m_movers;
}

void StepWorld::updateAabbs() {
  // Bullet turns this flag on by default; while it is set, sleeping and static objects are
  // refreshed as well.
  if (m_forceUpdateAllAabbs) {
    btDiscreteDynamicsWorld::updateAabbs();
    return;
  }
  for (btCollisionObject* o : movers())
    if (o->isActive()) updateSingleAabb(o);
}

void StepWorld::saveKinematicState(btScalar timeStep) {
  for (btCollisionObject* o : movers()) {
    btRigidBody* body = btRigidBody::upcast(o);
    // Bullet derives a kinematic body's velocity from its movement since the last saved pose,
    // which is how it pushes others. Upcast gives null for objects that are not rigid bodies.
    if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
      body->saveKinematicState(timeStep);
  }
}

}  // namespace engine::detail
