#pragma once
// The Bullet world the physics world steps: Bullet's own discrete dynamics world with
// the per-step passes that visit every collision object narrowed to the objects that
// can move. Internal to the physics world.
//
// Bullet walks its whole object list three times a step: to refresh the bounds of the
// objects that are awake, to save the motion of kinematic bodies, and to number the
// objects for the simulation islands. Static colliders (rocks, fences, the ground) take
// no part in any of them: they sleep, so their bounds stay until code moves them (the
// physics world refreshes them then), they are not kinematic, and the island pass gives
// them the same tags every step. This world runs the same passes over the moving
// objects alone, in Bullet's order, so a step costs the same with 20,000 rocks as with
// none and every number Bullet computes stays exactly as it was. After any change to
// the object list, the island pass runs once over everything to tag the newcomers.
//
// An object counts as moving unless it is static and not kinematic when it joins;
// the physics world re-inserts a body whose kind changes.

#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace engine::detail {

class StepWorld final : public btDiscreteDynamicsWorld {
 public:
  StepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
            btCollisionConfiguration* config);

  void addCollisionObject(btCollisionObject* object, int group, int mask) override;
  void addRigidBody(btRigidBody* body) override;
  void addRigidBody(btRigidBody* body, int group, int mask) override;
  void removeRigidBody(btRigidBody* body) override;
  void removeCollisionObject(btCollisionObject* object) override;

  void updateAabbs() override;

  // The moving objects in the order of Bullet's object list.
  const std::vector<btCollisionObject*>& movers();
  // Grows with every change to the object list.
  uint64_t listVersion() const noexcept { return m_listVersion; }

 protected:
  void saveKinematicState(btScalar timeStep) override;

 private:
  void track(btCollisionObject* object);
  void untrack(btCollisionObject* object);

  std::vector<btCollisionObject*> m_movers;
  bool m_sorted = true;
  uint64_t m_listVersion = 0;
};

}  // namespace engine::detail
