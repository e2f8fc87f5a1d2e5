#include "platform/physics/physics_world.h"

// Index
// [Section] Records: what the world keeps per collider and per rigid body
// [Section] Poses: scene transforms to Bullet and back
// [Section] Registration: attach, detach, owners, compound shapes
// [Section] Step: code-set poses in, Bullet step, poses out
// [Section] Contacts: pairs that start and end, and their calls
// [Section] Line casts
// [Section] Public interface: PhysicsWorld forwarding to its implementation

#include <algorithm>
#include <cmath>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/physics/bullet_bridge.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/step_world.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace engine {

// [Section] Records ---------------------------------------------------------------

namespace detail {

// What a Bullet object's user index says its user pointer is.
enum OwnerKind : int {
  OwnerNone = 0,
  OwnerCollider = 1,  // a ColliderRecord: a static collider or a trigger that follows a body
  OwnerBody = 2,      // a BodyRecord: a rigid body and its solid colliders
};

// Broadphase groups. Colliders without a body never meet each other: no such pair
// can report anything, and they never move apart or together by themselves.
constexpr int GroupStatic = 1 << 0;
constexpr int GroupBody = 1 << 1;

struct BodyRecord;

struct ColliderRecord {
  Collider* collider = nullptr;
  uint64_t order = 0;  // registration number; sorts contacts the same way every run
  ShapePtr shape;
  Vec3 builtScale{1, 1, 1};
  BodyRecord* body = nullptr;                 // owning body, or null when static
  std::unique_ptr<btCollisionObject> object;  // own Bullet object: static colliders and triggers
  uint64_t seenVersion = 0;                   // pose versions last pushed (see chainVersion)
  size_t slot = 0;                            // index in the world's collider list
  bool trigger = false;
  bool marked = false;  // a pose on or above it was set since the last push
};

struct BodyRecord {
  RigidBody* rigidBody = nullptr;
  uint64_t order = 0;
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderRecord*> solids;    // in compound child order
  std::vector<ColliderRecord*> triggers;  // each with its own object following the body
  uint64_t seenVersion = 0;
  btVector3 preLinear{0, 0, 0};  // velocities before the current step, for impacts
  btVector3 preAngular{0, 0, 0};
  bool marked = false;  // a pose on or above it, or on one of its solids, was set since the last push
  bool dynamic() const { return !rigidBody->isKinematic(); }
};

// The collider behind one side of a contact point or ray hit.
ColliderRecord* resolveCollider(const btCollisionObject* o, int childIndex) {
  if (!o) return nullptr;
  if (o->getUserIndex() == OwnerCollider) return static_cast<ColliderRecord*>(o->getUserPointer());
  if (o->getUserIndex() != OwnerBody) return nullptr;
  auto* b = static_cast<BodyRecord*>(o->getUserPointer());
  if (b->solids.empty()) return nullptr;
  if (b->solids.size() == 1) return b->solids[0];
  // Bullet reports the compound child index, except for concave children, which
  // report a triangle; those fall back to the first collider.
  if (childIndex >= 0 && static_cast<size_t>(childIndex) < b->solids.size()) return b->solids[childIndex];
  return b->solids[0];
}

const BodyRecord* bodyOfObject(const btCollisionObject* o) {
  if (o->getUserIndex() == OwnerBody) return static_cast<const BodyRecord*>(o->getUserPointer());
  if (o->getUserIndex() == OwnerCollider) return static_cast<const ColliderRecord*>(o->getUserPointer())->body;
  return nullptr;
}

// Keeps a body's own triggers from pairing with its own shape or with each other.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
    if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
    const BodyRecord* b0 = bodyOfObject(static_cast<btCollisionObject*>(p0->m_clientObject));
    const BodyRecord* b1 = bodyOfObject(static_cast<btCollisionObject*>(p1->m_clientObject));
    return !(b0 && b0 == b1);
  }
};

}  // namespace detail

using detail::BodyRecord;
using detail::ColliderRecord;

namespace {

// A contact seen after a step, between two colliders ordered by registration number.
struct PairPoint {
  ColliderRecord* a = nullptr;
  ColliderRecord* b = nullptr;
  float distance = 0;          // deepest point; negative means overlapping
  btVector3 point{0, 0, 0};
  btVector3 normalToA{0, 1, 0};  // from b towards a
};

// A pair in contact after the last step.
struct Contact {
  uint64_t ka = 0, kb = 0;
  ColliderRecord* a = nullptr;
  ColliderRecord* b = nullptr;
  bool operator<(const Contact& o) const { return ka != o.ka ? ka < o.ka : kb < o.kb; }
};

enum class EventKind { Entered, Left, Impact };

struct Event {
  EventKind kind;
  Ref<Collider> a, b;
  Vec3 point{0, 0, 0};
  Vec3 normalToA{0, 1, 0};
  Vec3 relativeVelocityOfA{0, 0, 0};
};

// A point counts as a new contact once the shapes are this close (m); an existing
// contact lasts while Bullet keeps any point, so resting contact does not flicker.
// The solver stops a falling body at about zero distance, so the threshold must be
// a little above it.
constexpr float EnterDistance = 0.005f;

// Sum of the pose versions from `o` up to, not including, `stop`. Any pose set by
// code on the object or an ancestor makes it grow.
uint64_t chainVersion(const SceneObject& o, const SceneObject* stop = nullptr) {
  uint64_t v = 0;
  for (const SceneObject* p = &o; p && p != stop; p = p->parent()) v += p->transform().version();
  return v;
}

Vec3 absScale(const SceneObject& o) { return glm::abs(o.transform().lossyScale()); }

}  // namespace

// Poses set by code reach the world through the scene's pose watchers: every record
// adds one on its own object, so a pose set on that object or any ancestor marks the
// records below it, and a step pushes the marked ones alone. Static colliders that
// nothing moves cost nothing per step.
struct PhysicsWorld::Impl final : PoseObserver {
  explicit Impl(Engine& e)
      : engine(e), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static objects keep their bounds until code moves them (see pushPoses).
    world.setForceUpdateAllAabbs(false);
    sweptMarks = e.world().removalMarks();
  }

  ~Impl() {
    // Records left here belong to components that outlive the physics world, so their
    // objects and the scene are still there.
    for (auto& c : colliders) {
      if (!c) continue;
      if (c->object) world.removeCollisionObject(c->object.get());
      unwatch(c->collider->object());
      c->collider->m_record = nullptr;
      c->collider->m_world = nullptr;
    }
    for (auto& b : bodies) {
      world.removeRigidBody(b->rb.get());
      unwatch(b->rigidBody->object());
      b->rigidBody->m_record = nullptr;
      b->rigidBody->m_world = nullptr;
    }
  }

  // [Section] Pose marks --------------------------------------------------------------

  void watch(SceneObject& o) {
    o.addPoseWatchers(1);
    if (watched++ == 0) engine.world().setPoseObserver(this);
  }

  void unwatch(SceneObject& o) {
    o.addPoseWatchers(-1);
    if (--watched == 0) engine.world().setPoseObserver(nullptr);
  }

  void poseSet(SceneObject& o) noexcept override {
    if (!pulling) markTree(o);
  }

  // Marks every record on `o` and below it; only watched children hold any.
  void markTree(SceneObject& o) {
    for (auto& comp : o.components()) {
      if (auto* c = dynamic_cast<Collider*>(comp.get())) {
        if (c->m_record) mark(*c->m_record);
      } else if (auto* b = dynamic_cast<RigidBody*>(comp.get())) {
        if (b->m_record) mark(*b->m_record);
      }
    }
    for (size_t i = 0; i < o.childCount(); ++i)
      if (SceneObject* child = o.child(i); child && child->poseWatchers()) markTree(*child);
  }

  void mark(ColliderRecord& r) {
    if (!r.marked) {
      r.marked = true;
      markedColliders.push_back(&r);
    }
    // A solid's pose is part of its body's compound shape.
    if (r.body) mark(*r.body);
  }

  void mark(BodyRecord& b) {
    if (b.marked) return;
    b.marked = true;
    markedBodies.push_back(&b);
  }

  void unmark(ColliderRecord& r) {
    if (!r.marked) return;
    r.marked = false;
    markedColliders.erase(std::remove(markedColliders.begin(), markedColliders.end(), &r), markedColliders.end());
  }

  void unmark(BodyRecord& b) {
    if (!b.marked) return;
    b.marked = false;
    markedBodies.erase(std::remove(markedBodies.begin(), markedBodies.end(), &b), markedBodies.end());
  }

  // [Section] Collider list -------------------------------------------------------------

  // Registration order with holes where records left, so a removal costs no search;
  // the holes close once they are half the list.
  ColliderRecord& addRecord(std::unique_ptr<ColliderRecord> rec) {
    rec->slot = colliders.size();
    colliders.push_back(std::move(rec));
    return *colliders.back();
  }

  void eraseRecord(ColliderRecord* r) {
    unmark(*r);
    unwatch(r->collider->object());
    colliders[r->slot].reset();
    if (++holes * 2 <= colliders.size()) return;
    colliders.erase(std::remove(colliders.begin(), colliders.end(), nullptr), colliders.end());
    for (size_t i = 0; i < colliders.size(); ++i) colliders[i]->slot = i;
    holes = 0;
  }

  static BodyRecord* recordOf(const RigidBody& b) { return b.m_record; }

  // [Section] Poses -----------------------------------------------------------------

  static btTransform objectPose(const SceneObject& o) {
    const Transform& t = o.transform();
    return btTransform(toBt(t.rotation()), toBt(t.position()));
  }

  static btTransform colliderPose(const ColliderRecord& r) {
    const Collider& c = *r.collider;
    const Transform& t = c.object().transform();
    const Quat rot = t.rotation();
    const Vec3 offset = (c.center() + r.shape->localOffset) * r.builtScale;
    return btTransform(toBt(rot), toBt(t.position() + rot * offset));
  }

  static btTransform bodyPose(const BodyRecord& b) {
    const Transform& t = b.rigidBody->object().transform();
    const Quat rot = t.rotation();
    return btTransform(toBt(rot), toBt(t.position() + rot * b.rigidBody->centerOfMass()));
  }

  // [Section] Registration ------------------------------------------------------------

  BodyRecord* findOwner(const Collider& c) const {
    for (const SceneObject* o = &c.object(); o; o = o->parent())
      for (RigidBody* rb : o->getComponents<RigidBody>())
        if (rb->m_record) return rb->m_record;
    return nullptr;
  }

  void rebuildShape(ColliderRecord& r) {
    r.builtScale = absScale(r.collider->object());
    r.shape = r.collider->makeShape(r.builtScale);
  }

  void applyMaterial(btCollisionObject& o, const Collider& c) {
    o.setFriction(c.friction());
    o.setRestitution(c.restitution());
  }

  void applyBodyParams(BodyRecord& b) {
    RigidBody& c = *b.rigidBody;
    btRigidBody& rb = *b.rb;
    int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (c.isKinematic()) {
      rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      rb.setMassProps(0, btVector3(0, 0, 0));
    } else {
      rb.setCollisionFlags(flags);
      btVector3 inertia(0, 0, 0);
      if (b.compound->getNumChildShapes() > 0) {
        b.compound->calculateLocalInertia(c.mass(), inertia);
      } else {
        const btScalar i = c.mass() * 0.1f;  // a half-metre ball
        inertia.setValue(i, i, i);
      }
      rb.setMassProps(c.mass(), inertia);
    }
    rb.updateInertiaTensor();
    rb.setAngularFactor(c.freezeRotation() ? 0.0f : 1.0f);
    rb.setDamping(c.linearDamping(), c.angularDamping());
    if (c.useGravity() && !c.isKinematic()) {
      rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      rb.setGravity(world.getGravity());
    } else {
      rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      rb.setGravity(btVector3(0, 0, 0));
    }
    if (!b.solids.empty()) applyMaterial(rb, *b.solids[0]->collider);
    // Bodies never sleep: a sleeping body would miss triggers moved onto it.
    rb.forceActivationState(DISABLE_DEACTIVATION);
  }

  void insertBody(BodyRecord& b) {
    world.addRigidBody(b.rb.get(), detail::GroupBody, detail::GroupStatic | detail::GroupBody);
  }

  // Rebuilds a body's compound shape from its solid colliders and re-inserts it.
  void rebuildCompound(BodyRecord& b) {
    world.removeRigidBody(b.rb.get());
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
    // The object's pose is current here (bodies wrote theirs back after the last step);
    // taking it again also moves the body's frame when its centre of mass moved.
    const btTransform pose = bodyPose(b);
    b.rb->setWorldTransform(pose);
    if (b.dynamic()) b.rb->setInterpolationWorldTransform(pose);
    const btTransform toBody = pose.inverse();
    const SceneObject& bodyObject = b.rigidBody->object();
    for (ColliderRecord* r : b.solids) {
      compound->addChildShape(toBody * colliderPose(*r), r->shape->shape.get());
      r->seenVersion = chainVersion(r->collider->object(), &bodyObject);
    }
    b.rb->setCollisionShape(compound.get());
    b.compound = std::move(compound);
    applyBodyParams(b);
    insertBody(b);
  }

  // Puts a collider into the world, on `owner` or static.
  void join(ColliderRecord& r, BodyRecord* owner) {
    r.body = owner;
    if (owner && !r.trigger) {
      owner->solids.push_back(&r);
      rebuildCompound(*owner);
      return;
    }
    std::unique_ptr<btCollisionObject> o;
    if (r.trigger) {
      o = std::make_unique<btCollisionObject>();
      o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                           (owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
    } else {
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, r.shape->shape.get());
      o = std::make_unique<btRigidBody>(info);
    }
    o->setCollisionShape(r.shape->shape.get());
    o->setWorldTransform(colliderPose(r));
    o->setUserIndex(detail::OwnerCollider);
    o->setUserPointer(&r);
    applyMaterial(*o, *r.collider);
    const int group = owner ? detail::GroupBody : detail::GroupStatic;
    const int mask = owner ? (detail::GroupStatic | detail::GroupBody) : detail::GroupBody;
    if (auto* rb = btRigidBody::upcast(o.get())) {
      world.addRigidBody(rb, group, mask);
    } else {
      world.addCollisionObject(o.get(), group, mask);
    }
    o->forceActivationState(owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    r.object = std::move(o);
    r.seenVersion = chainVersion(r.collider->object());
    if (owner) owner->triggers.push_back(&r);
  }

  void removeObject(ColliderRecord& r) {
    if (!r.object) return;
    if (auto* rb = btRigidBody::upcast(r.object.get())) {
      world.removeRigidBody(rb);
    } else {
      world.removeCollisionObject(r.object.get());
    }
    r.object.reset();
  }

  // Takes a collider out of the world (its record stays).
  void leave(ColliderRecord& r) {
    BodyRecord* b = r.body;
    r.body = nullptr;
    if (b && !r.object) {
      b->solids.erase(std::remove(b->solids.begin(), b->solids.end(), &r), b->solids.end());
      rebuildCompound(*b);
      return;
    }
    if (b) b->triggers.erase(std::remove(b->triggers.begin(), b->triggers.end(), &r), b->triggers.end());
    removeObject(r);
  }

  void dropContacts(const ColliderRecord* r) {
    contacts.erase(std::remove_if(contacts.begin(), contacts.end(),
                                  [r](const Contact& c) { return c.a == r || c.b == r; }),
                   contacts.end());
  }

  void attachCollider(Collider& c) {
    if (c.m_record || c.object().isMarkedForRemoval()) return;
    auto rec = std::make_unique<ColliderRecord>();
    rec->collider = &c;
    rec->order = nextOrder++;
    rec->trigger = c.isTrigger();
    rebuildShape(*rec);
    c.m_record = rec.get();
    ColliderRecord& r = addRecord(std::move(rec));
    watch(c.object());
    join(r, findOwner(c));
  }

  void detachCollider(Collider& c) {
    ColliderRecord* r = c.m_record;
    if (!r) return;
    leave(*r);
    dropContacts(r);
    c.m_record = nullptr;
    eraseRecord(r);
  }

  void colliderChanged(Collider& c) {
    ColliderRecord* r = c.m_record;
    if (!r) return;
    leave(*r);
    if (r->trigger != c.isTrigger()) dropContacts(r);
    r->trigger = c.isTrigger();
    rebuildShape(*r);
    join(*r, findOwner(c));
  }

  // Moves every collider whose nearest body changed onto that body.
  void rehome() {
    for (size_t i = 0; i < colliders.size(); ++i) {
      if (!colliders[i]) continue;
      ColliderRecord& r = *colliders[i];
      BodyRecord* owner = findOwner(*r.collider);
      if (owner == r.body) continue;
      leave(r);
      join(r, owner);
    }
  }

  void attachBody(RigidBody& c) {
    if (c.m_record || c.object().isMarkedForRemoval()) return;
    auto rec = std::make_unique<BodyRecord>();
    BodyRecord& b = *rec;
    b.rigidBody = &c;
    b.order = nextOrder++;
    b.compound = std::make_unique<btCompoundShape>(true, 0);
    btRigidBody::btRigidBodyConstructionInfo info(c.mass(), nullptr, b.compound.get());
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserIndex(detail::OwnerBody);
    b.rb->setUserPointer(&b);
    const btTransform pose = bodyPose(b);
    b.rb->setWorldTransform(pose);
    b.rb->setInterpolationWorldTransform(pose);
    b.rb->setLinearVelocity(toBt(c.m_velocity));
    b.rb->setAngularVelocity(toBt(c.m_angularVelocity));
    b.seenVersion = chainVersion(c.object());
    c.m_record = &b;
    bodies.push_back(std::move(rec));
    watch(c.object());
    applyBodyParams(b);
    insertBody(b);
    rehome();
  }

  void detachBody(RigidBody& c) {
    BodyRecord* b = c.m_record;
    if (!b) return;
    c.m_velocity = fromBt(b->rb->getLinearVelocity());
    c.m_angularVelocity = fromBt(b->rb->getAngularVelocity());
    c.m_record = nullptr;
    unmark(*b);
    unwatch(c.object());
    std::vector<ColliderRecord*> former = b->solids;
    former.insert(former.end(), b->triggers.begin(), b->triggers.end());
    for (ColliderRecord* r : b->solids) r->body = nullptr;
    b->solids.clear();
    for (ColliderRecord* r : b->triggers) {
      r->body = nullptr;
      removeObject(*r);
    }
    b->triggers.clear();
    world.removeRigidBody(b->rb.get());
    bodies.erase(std::find_if(bodies.begin(), bodies.end(), [b](auto& p) { return p.get() == b; }));
    // Colliders that are going away with the body need no new home.
    for (ColliderRecord* r : former) {
      Collider& col = *r->collider;
      if (col.object().isMarkedForRemoval() || !col.isActiveAndEnabled()) {
        dropContacts(r);
        col.m_record = nullptr;
        eraseRecord(r);
      } else {
        join(*r, findOwner(col));
      }
    }
  }

  void bodyChanged(RigidBody& c) {
    if (BodyRecord* b = c.m_record) rebuildCompound(*b);
  }

  // [Section] Step --------------------------------------------------------------------

  // Objects marked for removal leave the world before anything else sees them. Frames
  // that marked nothing new skip the search.
  void sweepMarked() {
    const uint64_t marks = engine.world().removalMarks();
    if (marks == sweptMarks) return;
    sweptMarks = marks;
    std::vector<Ref<Collider>> doomedColliders;
    for (auto& r : colliders)
      if (r && r->collider->object().isMarkedForRemoval()) doomedColliders.emplace_back(r->collider);
    std::vector<Ref<RigidBody>> doomedBodies;
    for (auto& b : bodies)
      if (b->rigidBody->object().isMarkedForRemoval()) doomedBodies.emplace_back(b->rigidBody);
    for (auto& b : doomedBodies)
      if (RigidBody* c = b.get()) detachBody(*c);
    for (auto& r : doomedColliders)
      if (Collider* c = r.get()) detachCollider(*c);
  }

  bool scaleChanged(const ColliderRecord& r) const { return absScale(r.collider->object()) != r.builtScale; }

  // Pushes poses set by code since the last push into Bullet, keeping velocities: the
  // marked bodies, then the marked colliders, each in registration order. Line casts
  // push too, so they see a pose the moment code sets it; contacts with it wait for the
  // next step as ever.
  void pushMarked() {
    if (markedBodies.empty() && markedColliders.empty()) return;
    auto byOrder = [](const auto* x, const auto* y) { return x->order < y->order; };
    std::sort(markedBodies.begin(), markedBodies.end(), byOrder);
    for (size_t i = 0; i < markedBodies.size(); ++i) {
      BodyRecord& b = *markedBodies[i];
      b.marked = false;
      pushBody(b);
    }
    markedBodies.clear();
    std::sort(markedColliders.begin(), markedColliders.end(), byOrder);
    // Taken while it is pushed: a changed scale rebuilds a collider on the way.
    std::vector<ColliderRecord*> marked;
    marked.swap(markedColliders);
    for (ColliderRecord* r : marked) r->marked = false;
    for (ColliderRecord* r : marked) pushCollider(*r);
    marked.clear();
    if (markedColliders.empty()) markedColliders.swap(marked);  // keeps the capacity
  }

  void pushPoses() {
    pushMarked();
    // Triggers on a body follow it every step.
    for (auto& bp : bodies)
      for (ColliderRecord* r : bp->triggers)
        if (r->object) r->object->setWorldTransform(colliderPose(*r));
  }

  void pushBody(BodyRecord& b) {
    const SceneObject& o = b.rigidBody->object();
    const uint64_t v = chainVersion(o);
    bool rebuild = false;
    bool moved = false;
    if (v != b.seenVersion) {
      for (ColliderRecord* r : b.solids)
        if (scaleChanged(*r)) {
          rebuildShape(*r);
          rebuild = true;
        }
      const btTransform pose = bodyPose(b);
      b.rb->setWorldTransform(pose);
      // A kinematic body keeps its previous interpolation pose, so Bullet derives
      // its velocity from the move and it pushes what it meets.
      if (b.dynamic()) b.rb->setInterpolationWorldTransform(pose);
      b.seenVersion = v;
      moved = true;
    }
    for (ColliderRecord* r : b.solids)
      if (chainVersion(r->collider->object(), &o) != r->seenVersion) rebuild = true;
    if (rebuild) {
      rebuildCompound(b);
    } else if (moved) {
      world.updateSingleAabb(b.rb.get());
    }
  }

  void pushCollider(ColliderRecord& r) {
    if (!r.object) return;  // a solid: its body took the move
    const uint64_t v = chainVersion(r.collider->object());
    if (v == r.seenVersion) return;
    if (scaleChanged(r)) {
      colliderChanged(*r.collider);
      return;
    }
    r.seenVersion = v;
    if (r.body) return;  // a trigger on a body: it follows the body below
    r.object->setWorldTransform(colliderPose(r));
    world.updateSingleAabb(r.object.get());
  }

  // Dynamic bodies write their poses back to their objects. That moves nothing the
  // body does not carry itself, unless other records sit below it (a nested body).
  void pullPoses() {
    for (auto& bp : bodies) {
      BodyRecord& b = *bp;
      if (!b.dynamic()) continue;
      const btTransform& t = b.rb->getWorldTransform();
      const Quat rot = glm::normalize(fromBt(t.getRotation()));
      const Vec3 pos = fromBt(t.getOrigin()) - rot * b.rigidBody->centerOfMass();
      SceneObject& o = b.rigidBody->object();
      pulling = true;
      o.transform().setPositionAndRotation(pos, rot);
      pulling = false;
      b.seenVersion = chainVersion(o);
      if (o.poseWatchers() != 1 + b.solids.size() + b.triggers.size()) markTree(o);
    }
  }

  void step(double stepSec) {
    listeners.erase(std::remove(listeners.begin(), listeners.end(), nullptr), listeners.end());
    sweepMarked();
    pushPoses();
    for (auto& b : bodies) {
      b->preLinear = b->rb->getLinearVelocity();
      b->preAngular = b->rb->getAngularVelocity();
    }
    const btScalar dt = static_cast<btScalar>(stepSec);
    for (size_t i = 0; i < listeners.size(); ++i)
      if (listeners[i]) listeners[i]->beforePhysicsStep(stepSec);
    world.stepSimulation(dt, 0, dt);
    ++steps;
    pullPoses();
    for (size_t i = 0; i < listeners.size(); ++i)
      if (listeners[i]) listeners[i]->afterPhysicsStep(stepSec);
    findContacts();
    deliverEvents();
  }

  // [Section] Contacts ---------------------------------------------------------------

  static btVector3 pointVelocity(const ColliderRecord& r, const btVector3& point) {
    if (!r.body) return btVector3(0, 0, 0);
    const BodyRecord& b = *r.body;
    return b.preLinear + b.preAngular.cross(point - b.rb->getCenterOfMassPosition());
  }

  void collectTouches() {
    touches.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const int n = m->getNumContacts();
      for (int j = 0; j < n; ++j) {
        const btManifoldPoint& p = m->getContactPoint(j);
        ColliderRecord* c0 = detail::resolveCollider(m->getBody0(), p.m_index0);
        ColliderRecord* c1 = detail::resolveCollider(m->getBody1(), p.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        PairPoint t;
        t.distance = p.getDistance();
        t.point = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
        // Bullet's normal lies on body 1 and points towards body 0.
        if (c0->order < c1->order) {
          t.a = c0;
          t.b = c1;
          t.normalToA = p.m_normalWorldOnB;
        } else {
          t.a = c1;
          t.b = c0;
          t.normalToA = -p.m_normalWorldOnB;
        }
        touches.push_back(t);
      }
    }
    std::sort(touches.begin(), touches.end(), [](const PairPoint& x, const PairPoint& y) {
      if (x.a->order != y.a->order) return x.a->order < y.a->order;
      if (x.b->order != y.b->order) return x.b->order < y.b->order;
      return x.distance < y.distance;
    });
  }

  static bool reportable(const ColliderRecord& a, const ColliderRecord& b) {
    if (a.trigger || b.trigger) return a.body || b.body;
    return (a.body && a.body->dynamic()) || (b.body && b.body->dynamic());
  }

  void findContacts() {
    collectTouches();
    next.clear();
    events.clear();
    for (size_t i = 0; i < touches.size();) {
      const PairPoint& t = touches[i];  // the deepest point of its pair comes first
      size_t j = i + 1;
      while (j < touches.size() && touches[j].a == t.a && touches[j].b == t.b) ++j;
      i = j;
      if (!reportable(*t.a, *t.b)) continue;
      Contact c{t.a->order, t.b->order, t.a, t.b};
      const bool was = std::binary_search(contacts.begin(), contacts.end(), c);
      if (!was && t.distance > EnterDistance) continue;
      next.push_back(c);
      if (was) continue;
      Event e{t.a->trigger || t.b->trigger ? EventKind::Entered : EventKind::Impact, t.a->collider, t.b->collider};
      e.point = fromBt(t.point);
      e.normalToA = fromBt(t.normalToA.fuzzyZero() ? btVector3(0, 1, 0) : t.normalToA.normalized());
      e.relativeVelocityOfA = fromBt(pointVelocity(*t.a, t.point) - pointVelocity(*t.b, t.point));
      events.push_back(std::move(e));
    }
    for (const Contact& c : contacts) {
      if (std::binary_search(next.begin(), next.end(), c)) continue;
      if (!(c.a->trigger || c.b->trigger)) continue;
      events.push_back(Event{EventKind::Left, c.a->collider, c.b->collider});
    }
    contacts.swap(next);
  }

  static bool stillInContact(const Event& e) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    return a && b && a->m_record && b->m_record && !a->object().isMarkedForRemoval() &&
           !b->object().isMarkedForRemoval();
  }

  // Calls one side of an event: the components of the collider's own object, then
  // those of its rigid body's object when that is another object. `self` and `other`
  // were both in the world when the event's delivery began; a call on the first side
  // may remove either, but removed objects are freed only after the frame, so the
  // references stay valid for the second side.
  void deliverSide(const Event& e, Collider& self, Collider& other, bool sideA) {
    targets.clear();
    targets.emplace_back(&self.object());
    if (RigidBody* body = self.attachedBody(); body && &body->object() != &self.object())
      targets.emplace_back(&body->object());
    for (size_t t = 0; t < targets.size(); ++t) {
      SceneObject* o = targets[t].get();
      if (!o) continue;
      recipients.clear();
      for (auto& comp : o->components()) recipients.emplace_back(comp.get());
      for (size_t r = 0; r < recipients.size(); ++r) {
        Component* comp = recipients[r].get();
        if (!comp || !comp->isActiveAndEnabled() || comp->isMarkedForRemoval()) continue;
        switch (e.kind) {
          case EventKind::Entered: comp->onTriggerEntered(other); break;
          case EventKind::Left: comp->onTriggerLeft(other); break;
          case EventKind::Impact: {
            Impact impact;
            impact.collider = &self;
            impact.otherCollider = &other;
            impact.otherColliderObject = &other.object();
            impact.otherBody = other.attachedBody();
            impact.otherObject = impact.otherBody ? &impact.otherBody->object() : &other.object();
            impact.point = e.point;
            impact.normal = sideA ? e.normalToA : -e.normalToA;
            impact.relativeVelocity = sideA ? e.relativeVelocityOfA : -e.relativeVelocityOfA;
            comp->onImpact(impact);
            break;
          }
        }
      }
    }
    targets.clear();
    recipients.clear();
  }

  void deliverEvents() {
    // Handlers may add, remove or move colliders; they work on the list built above.
    delivering.swap(events);
    for (const Event& e : delivering) {
      // A collider that an earlier event's calls removed or switched off takes part in
      // no later event; the two sides of one event both get their calls, whichever
      // side's calls come first and whatever they do to their own collider.
      if (!stillInContact(e)) continue;
      Collider& a = *e.a.get();
      Collider& b = *e.b.get();
      deliverSide(e, a, b, true);
      deliverSide(e, b, a, false);
    }
    delivering.clear();
  }

  Engine& engine;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  detail::StepWorld world;
  detail::PairFilter filter;
  std::vector<std::unique_ptr<ColliderRecord>> colliders;  // registration order, with holes (see addRecord)
  std::vector<std::unique_ptr<BodyRecord>> bodies;         // registration order
  std::vector<Contact> contacts;                           // pairs in contact, sorted
  std::vector<Contact> next;
  std::vector<PairPoint> touches;
  std::vector<Event> events;
  // Buffers of the contact calls, kept so a step with contacts does not allocate.
  std::vector<Event> delivering;
  std::vector<Ref<SceneObject>> targets;
  std::vector<Ref<Component>> recipients;
  std::vector<StepListener*> listeners;
  std::vector<ColliderRecord*> markedColliders;
  std::vector<BodyRecord*> markedBodies;
  size_t holes = 0;       // empty slots in `colliders`
  size_t watched = 0;     // pose watchers this world added
  bool pulling = false;   // writing body poses back: not a code move
  uint64_t sweptMarks = 0;  // the scene's removal marks at the last sweep
  uint64_t nextOrder = 1;
  uint64_t steps = 0;
  // The broadphase's traversal stack for line casts. The library's own world ray test
  // makes (allocates and fills) a new one for every ray in a thread-safe build like
  // this system's: a vehicle's four wheel rays a step paid that four times.
  btAlignedObjectArray<const btDbvtNode*> rayStack;

  void rayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result);
  std::optional<LineHit> lineCast(const Vec3& from, const Vec3& to, uint32_t layerMask, const RigidBody* ignore,
                                  const LineCastArea* area);
};

// [Section] Line casts -------------------------------------------------------------

namespace {

// One segment through the broadphase, each object whose box it meets tested exactly:
// the world ray test's own steps, in its order (moving objects, then still ones), so a
// cast finds what the world's would.
struct BroadphaseRay : btBroadphaseRayCallback, btDbvt::ICollide {
  BroadphaseRay(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result)
      : m_result(result) {
    m_fromTrans.setIdentity();
    m_fromTrans.setOrigin(from);
    m_toTrans.setIdentity();
    m_toTrans.setOrigin(to);
    const btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < btScalar(0);
    }
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (m_result.m_closestHitFraction == btScalar(0)) return false;  // nothing can come nearer
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!m_result.needsCollision(object->getBroadphaseHandle())) return true;
    const btCollisionShape* shape = object->getCollisionShape();
    const btTransform& pose = object->getWorldTransform();
    // A camera's line over the ground would walk the terrain's cells under it for nothing.
    if (shape->getShapeType() == TERRAIN_SHAPE_PROXYTYPE &&
        detail::heightFieldClearOf(*shape, pose.invXform(m_fromTrans.getOrigin()), pose.invXform(m_toTrans.getOrigin())))
      return true;
    btCollisionWorld::rayTestSingle(m_fromTrans, m_toTrans, object, shape, pose, m_result);
    return true;
  }

  using btDbvt::ICollide::Process;
  void Process(const btDbvtNode* leaf) override { process(static_cast<const btDbvtProxy*>(leaf->data)); }

  btTransform m_fromTrans, m_toTrans;
  btCollisionWorld::RayResultCallback& m_result;
};

}  // namespace

namespace {

// Collects the leaves a box overlaps. The box search walks the tree in the order the
// ray search does, so the leaves a ray in the box meets come in the order it meets them.
struct LeafCollector : btDbvt::ICollide {
  explicit LeafCollector(std::vector<const btDbvtNode*>& out) : leaves(out) {}
  using btDbvt::ICollide::Process;
  void Process(const btDbvtNode* leaf) override { leaves.push_back(leaf); }
  std::vector<const btDbvtNode*>& leaves;
};

}  // namespace

void PhysicsWorld::Impl::rayTest(const btVector3& from, const btVector3& to,
                                 btCollisionWorld::RayResultCallback& result) {
  BroadphaseRay ray(from, to, result);
  const btVector3 none(0, 0, 0);  // a segment, not a swept box
  for (const btDbvt& set : broadphase.m_sets)
    set.rayTestInternal(set.m_root, from, to, ray.m_rayDirectionInverse, ray.m_signs, ray.m_lambda_max, none, none,
                        rayStack, ray);
}

namespace {

struct LineCastCallback : btCollisionWorld::RayResultCallback {
  LineCastCallback(const Vec3& from, const Vec3& to, uint32_t mask, const BodyRecord* ignore)
      : m_from(from), m_to(to), m_mask(mask), m_ignore(ignore) {
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == detail::OwnerBody) return o->getUserPointer() != m_ignore;
    if (o->getUserIndex() != detail::OwnerCollider) return false;
    auto* r = static_cast<ColliderRecord*>(o->getUserPointer());
    if (r->trigger || (m_ignore && r->body == m_ignore)) return false;
    // Bullet's convex ray tests lose their way on large boxes (a ground slab a few
    // hundred metres long misses rays near its far end), so static boxes get an
    // exact test here instead.
    if (o->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      // Bullet hands the callback over as const; the callback itself is ours and not.
      const_cast<LineCastCallback*>(this)->castBox(*r, *o);
      return false;
    }
    return true;
  }

  bool accepts(const ColliderRecord& r) const {
    const Collider& c = *r.collider;
    if (!(m_mask & layerBit(c.object().layer()))) return false;
    return !c.object().isMarkedForRemoval() && !c.containsPoint(m_from);
  }

  void record(ColliderRecord* r, const btCollisionObject* o, btScalar fraction, const btVector3& normal) {
    m_closestHitFraction = fraction;
    m_collisionObject = o;
    m_hit = r;
    m_normal = normal;
  }

  // Slab test of the segment against the box in the box's own frame.
  void castBox(ColliderRecord& r, const btCollisionObject& o) {
    if (!accepts(r)) return;
    const auto* box = static_cast<const btBoxShape*>(o.getCollisionShape());
    const btVector3 half = box->getHalfExtentsWithMargin();
    const btTransform inv = o.getWorldTransform().inverse();
    const btVector3 a = inv * toBt(m_from);
    const btVector3 d = inv * toBt(m_to) - a;
    btScalar enter = 0, leave = 1;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
      if (std::abs(d[i]) < 1e-9f) {
        if (std::abs(a[i]) > half[i]) return;
        continue;
      }
      btScalar t0 = (-half[i] - a[i]) / d[i];
      btScalar t1 = (half[i] - a[i]) / d[i];
      btScalar s = -1;
      if (t0 > t1) {
        std::swap(t0, t1);
        s = 1;
      }
      if (t0 > enter) {
        enter = t0;
        axis = i;
        side = s;
      }
      leave = std::min(leave, t1);
      if (enter > leave) return;
    }
    if (axis < 0 || enter >= m_closestHitFraction) return;
    btVector3 n(0, 0, 0);
    n[axis] = side;
    record(&r, &o, enter, o.getWorldTransform().getBasis() * n);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& hit, bool normalInWorldSpace) override {
    const int child = hit.m_localShapeInfo ? hit.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRecord* r = detail::resolveCollider(hit.m_collisionObject, child);
    if (!r || r->trigger || hit.m_hitFraction >= m_closestHitFraction || !accepts(*r)) return m_closestHitFraction;
    record(r, hit.m_collisionObject, hit.m_hitFraction,
           normalInWorldSpace ? hit.m_hitNormalLocal
                              : hit.m_collisionObject->getWorldTransform().getBasis() * hit.m_hitNormalLocal);
    return m_closestHitFraction;
  }

  Vec3 m_from, m_to;
  uint32_t m_mask;
  const BodyRecord* m_ignore;
  ColliderRecord* m_hit = nullptr;
  btVector3 m_normal{0, 1, 0};
};

}  // namespace

btRigidBody* bulletBody(const RigidBody& body) {
  BodyRecord* b = PhysicsWorld::Impl::recordOf(body);
  return b ? b->rb.get() : nullptr;
}

// [Section] Public interface -------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : m_impl(std::make_unique<Impl>(engine)) {}
PhysicsWorld::~PhysicsWorld() = default;

Engine& PhysicsWorld::engine() const noexcept { return m_impl->engine; }

Vec3 PhysicsWorld::gravity() const { return fromBt(m_impl->world.getGravity()); }

void PhysicsWorld::setGravity(const Vec3& g) {
  m_impl->world.setGravity(toBt(g));
  for (auto& b : m_impl->bodies) m_impl->applyBodyParams(*b);
}

// Room for a crowded area up front: areas are gathered in steady frames, which allocate nothing.
LineCastArea::LineCastArea() {
  for (auto& leaves : m_leaves) leaves.reserve(256);
}

bool LineCastArea::contains(const Vec3& from, const Vec3& to) const {
  const Vec3 lo = glm::min(from, to), hi = glm::max(from, to);
  return m_gathered && glm::all(glm::greaterThanEqual(lo, m_min)) && glm::all(glm::lessThanEqual(hi, m_max));
}

void PhysicsWorld::gatherArea(const Vec3& min, const Vec3& max, LineCastArea& area) const {
  m_impl->pushMarked();
  area.m_min = min;
  area.m_max = max;
  area.m_gathered = true;
  const btDbvtVolume box = btDbvtVolume::FromMM(toBt(min), toBt(max));
  for (int s = 0; s < 2; ++s) {
    area.m_leaves[s].clear();
    LeafCollector collect(area.m_leaves[s]);
    const btDbvt& set = m_impl->broadphase.m_sets[s];
    set.collideTV(set.m_root, box, collect);
  }
}

std::optional<LineHit> PhysicsWorld::lineCast(const Vec3& from, const Vec3& to, uint32_t layerMask,
                                              const RigidBody* ignore) const {
  return m_impl->lineCast(from, to, layerMask, ignore, nullptr);
}

std::optional<LineHit> PhysicsWorld::lineCast(const LineCastArea& area, const Vec3& from, const Vec3& to,
                                              uint32_t layerMask, const RigidBody* ignore) const {
  const bool moved = !m_impl->markedBodies.empty() || !m_impl->markedColliders.empty();
  return m_impl->lineCast(from, to, layerMask, ignore, !moved && area.contains(from, to) ? &area : nullptr);
}

std::optional<LineHit> PhysicsWorld::Impl::lineCast(const Vec3& from, const Vec3& to, uint32_t layerMask,
                                                    const RigidBody* ignore, const LineCastArea* area) {
  const Vec3 span = to - from;
  const float length = glm::length(span);
  if (!(length > 1e-6f)) return std::nullopt;
  pushMarked();
  LineCastCallback cb(from, to, layerMask, ignore ? recordOf(*ignore) : nullptr);
  if (area) {
    // The leaf test of the ray search, over the leaves the area holds: the ancestors of
    // a leaf the ray meets are boxes around it, so the search would have reached it.
    BroadphaseRay ray(toBt(from), toBt(to), cb);
    const btVector3 origin = toBt(from);
    for (const auto& leaves : area->m_leaves)
      for (const btDbvtNode* leaf : leaves) {
        const btVector3 bounds[2] = {leaf->volume.Mins(), leaf->volume.Maxs()};
        btScalar tmin = 1, lambdaMin = 0;
        if (btRayAabb2(origin, ray.m_rayDirectionInverse, ray.m_signs, bounds, tmin, lambdaMin, ray.m_lambda_max))
          ray.Process(leaf);
      }
  } else {
    rayTest(toBt(from), toBt(to), cb);
  }
  if (!cb.m_hit) return std::nullopt;
  LineHit hit;
  hit.collider = cb.m_hit->collider;
  hit.object = &hit.collider->object();
  hit.body = cb.m_hit->body ? cb.m_hit->body->rigidBody : nullptr;
  hit.point = from + span * static_cast<float>(cb.m_closestHitFraction);
  hit.distance = length * static_cast<float>(cb.m_closestHitFraction);
  hit.normal = cb.m_normal.fuzzyZero() ? -span / length : fromBt(cb.m_normal.normalized());
  return hit;
}

void PhysicsWorld::addStepListener(StepListener& listener) {
  auto& l = m_impl->listeners;
  if (std::find(l.begin(), l.end(), &listener) == l.end()) l.push_back(&listener);
}

void PhysicsWorld::removeStepListener(StepListener& listener) {
  // Cleared in place: the list may be in use by the step that called us.
  for (auto& l : m_impl->listeners)
    if (l == &listener) l = nullptr;
}

void PhysicsWorld::step(double stepSec) { m_impl->step(stepSec); }

void PhysicsWorld::onFixedStepsDone(Engine&, int stepsRun) {
  if (stepsRun > 0) return;  // Bullet clears the forces after each step itself
  for (auto& b : m_impl->bodies) b->rb->clearForces();
}
uint64_t PhysicsWorld::stepCount() const noexcept { return m_impl->steps; }

void PhysicsWorld::attach(Collider& c) { m_impl->attachCollider(c); }
void PhysicsWorld::detach(Collider& c) { m_impl->detachCollider(c); }
void PhysicsWorld::attach(RigidBody& b) { m_impl->attachBody(b); }
void PhysicsWorld::detach(RigidBody& b) { m_impl->detachBody(b); }
void PhysicsWorld::colliderChanged(Collider& c) { m_impl->colliderChanged(c); }
void PhysicsWorld::bodyChanged(RigidBody& b) { m_impl->bodyChanged(b); }

RigidBody* Collider::attachedBody() const noexcept {
  return m_record && m_record->body ? m_record->body->rigidBody : nullptr;
}

}  // namespace engine
