#pragma once
// The physics world: the scene's rigid bodies and colliders in Bullet, stepped at the
// engine's fixed step (0.02 s of game time), with trigger and impact calls delivered
// after each step and line casts against a layer mask.
//
// Add it to the engine once at start-up:
//   engine.addSubsystem(std::make_unique<engine::PhysicsWorld>(engine));
// Colliders and rigid bodies find it when they are enabled.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/engine.h"

struct btDbvtNode;

namespace engine {

class Collider;
class RigidBody;
class SceneObject;

// Every layer bit set.
inline constexpr uint32_t AllLayers = 0xFFFFFFFFu;
inline constexpr uint32_t layerBit(int layer) { return 1u << (layer & 31); }

struct LineHit {
  Collider* collider = nullptr;   // the collider hit
  SceneObject* object = nullptr;  // the collider's own object
  RigidBody* body = nullptr;      // the collider's rigid body, or null for a static collider
  Vec3 point{0, 0, 0};            // world hit point
  Vec3 normal{0, 1, 0};           // unit surface normal facing the start of the line
  float distance = 0;             // from the start of the line to the hit
};

// Engine-layer code that runs around each physics step (vehicles, characters).
class StepListener {
 public:
  virtual ~StepListener() = default;
  // After poses set by code were pushed, before Bullet steps.
  virtual void beforePhysicsStep(double /*stepSec*/) noexcept {}
  // After Bullet stepped and bodies wrote their poses back, before contact calls.
  virtual void afterPhysicsStep(double /*stepSec*/) noexcept {}
};

// What stands in one box of the world, gathered once for several short casts in it in
// a row (a vehicle's four wheel rays in a step): each cast then tests only what the box
// holds instead of searching the whole world. Filled by PhysicsWorld::gatherArea; good
// until anything moves.
class LineCastArea {
 public:
  LineCastArea();
  bool contains(const Vec3& from, const Vec3& to) const;

 private:
  friend class PhysicsWorld;
  Vec3 m_min{0, 0, 0}, m_max{0, 0, 0};
  bool m_gathered = false;
  std::vector<const btDbvtNode*> m_leaves[2];  // the broadphase's moving and still sets, in search order
};

class PhysicsWorld : public Subsystem {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The engine's physics world, or null when none was added.
  static PhysicsWorld* find(Engine& engine) { return engine.subsystem<PhysicsWorld>(); }

  Engine& engine() const noexcept;
  Vec3 gravity() const;
  void setGravity(const Vec3& metresPerSecSquared);

  // First solid collider on the segment from `from` to `to` whose object's layer is in
  // `layerMask`. Trigger volumes, colliders that contain `from`, colliders of objects
  // marked for removal and colliders of `ignore` (when given) are passed through. Poses
  // code has set count at once, without waiting for the next step.
  std::optional<LineHit> lineCast(const Vec3& from, const Vec3& to, uint32_t layerMask = AllLayers,
                                  const RigidBody* ignore = nullptr) const;
  // Gathers what stands in the box from `min` to `max` (poses code has set count).
  void gatherArea(const Vec3& min, const Vec3& max, LineCastArea& area) const;
  // The same hit as lineCast, found among what `area` holds; a line that leaves the area,
  // or poses set since it was gathered, take the whole world's search.
  std::optional<LineHit> lineCast(const LineCastArea& area, const Vec3& from, const Vec3& to,
                                  uint32_t layerMask = AllLayers, const RigidBody* ignore = nullptr) const;

  // Listeners are called in the order they were added; removing one is safe at any time.
  void addStepListener(StepListener& listener);
  void removeStepListener(StepListener& listener);

  // Runs one fixed step now: push code-set poses, step, write poses back, contact calls.
  void step(double stepSec);
  uint64_t stepCount() const noexcept;
  void onFixedStep(Engine&, double stepSec) override { step(stepSec); }
  // Forces act on the next step only: a frame without a step drops them, so at a small
  // time scale forces added every frame do not pile up until the next step.
  void onFixedStepsDone(Engine&, int stepsRun) override;

  // Registration, called by colliders and rigid bodies as they are enabled, disabled,
  // removed or changed.
  void attach(Collider& collider);
  void detach(Collider& collider);
  void attach(RigidBody& body);
  void detach(RigidBody& body);
  void colliderChanged(Collider& collider);
  void bodyChanged(RigidBody& body);

  struct Impl;
  Impl& impl() noexcept { return *m_impl; }
  const Impl& impl() const noexcept { return *m_impl; }

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
