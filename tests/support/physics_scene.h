#pragma once
// A headless engine with a physics world whose frames are one physics step long
// (0.02 s), helpers that build common bodies and colliders, and a component that
// records the contact calls it receives.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/engine.h"

namespace testsupport {

inline engine::EngineConfig physicsConfig() {
  engine::EngineConfig c;
  c.frameStepSec = engine::Time::FixedStepSec;
  return c;
}

class PhysicsScene {
 public:
  PhysicsScene()
      : engine(physicsConfig()), physics(engine.addSubsystem(std::make_unique<engine::PhysicsWorld>(engine))) {}

  engine::World& world() { return engine.world(); }

  // Runs frames; each is exactly one physics step.
  void steps(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame();
  }
  // Runs frames until `done` holds; false if `maxSteps` passed first.
  bool stepUntil(const std::function<bool()>& done, int maxSteps) {
    for (int i = 0; i < maxSteps; ++i) {
      if (done()) return true;
      engine.runFrame();
    }
    return done();
  }

  engine::SceneObject& staticBox(const std::string& name, const engine::Vec3& pos, const engine::Vec3& size,
                                 bool trigger = false) {
    auto& o = world().createObject(name);
    o.transform().setPosition(pos);
    auto& c = o.addComponent<engine::BoxCollider>(size);
    c.setTrigger(trigger);
    return o;
  }
  engine::SceneObject& ground(float y = 0) { return staticBox("Ground", {0, y - 0.5f, 0}, {200, 1, 200}); }
  engine::SceneObject& ball(const std::string& name, const engine::Vec3& pos, float radius = 0.5f,
                            float mass = 1.0f) {
    auto& o = world().createObject(name);
    o.transform().setPosition(pos);
    o.addComponent<engine::RigidBody>().setMass(mass);
    o.addComponent<engine::SphereCollider>(radius);
    return o;
  }

  engine::Engine engine;
  engine::PhysicsWorld& physics;
};

// Records "entered <other object>", "left <other object>" and
// "impact <other object> <other collider object>" lines.
class ContactLog : public engine::Component {
  ENGINE_COMPONENT(ContactLog)
 public:
  std::vector<std::string> lines;
  std::function<void(ContactLog&, engine::Collider&)> onEntered;
  std::function<void(ContactLog&, const engine::Impact&)> onHit;
  std::vector<engine::Impact> impacts;
  std::vector<std::string>* journal = nullptr;  // also gets every line; may outlive this component

  void onTriggerEntered(engine::Collider& other) noexcept override {
    add("entered " + other.object().name());
    if (onEntered) onEntered(*this, other);
  }
  void onTriggerLeft(engine::Collider& other) noexcept override { add("left " + other.object().name()); }
  void onImpact(const engine::Impact& impact) noexcept override {
    add("impact " + impact.otherObject->name() + " " + impact.otherColliderObject->name());
    impacts.push_back(impact);
    if (onHit) onHit(*this, impact);
  }

 private:
  void add(std::string line) {
    if (journal) journal->push_back(line);
    lines.push_back(std::move(line));
  }
};

}  // namespace testsupport
