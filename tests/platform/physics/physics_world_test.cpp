/*
 * Builds small scenes and checks what the physics world reports back: contact calls, line-cast
 * hits, poses and velocities. Most tests create objects through PhysicsScene, advance it with
 * steps or stepUntil, and then compare the lines a ContactLog component collected or the
 * transforms the step wrote. Contact calls come out of steps, so a test must step before it reads
 * a log, whereas line casts answer between steps and already see poses and removals made by code.
 * Sizes given to boxes are full extents, which is where the half-metre offsets in the expected
 * distances come from.
 */
#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "support/physics_scene.h"

using engine::BoxCollider;
using engine::Collider;
using engine::RigidBody;
using engine::SceneObject;
using engine::SphereCollider;
using engine::Vec3;
using testsupport::ContactLog;
using testsupport::PhysicsScene;
using Lines = std::vector<std::string>;

namespace {

// A ball whose collider sits on a child object, so contact calls go to two objects.
struct SplitBall {
  // Carries the rigid body but no collider; its transform is the one that falls.
  SceneObject* body;
  // Child that carries the sphere, and the object that contact lines name as the collider's.
  SceneObject* shape;
};
// The world owns both objects, so the returned pointers are good only while the scene lives and
// the objects are not destroyed.
SplitBall splitBall(PhysicsScene& s, const Vec3& pos) {
  auto& body = s.world().createObject("BallBody");
  body.transform().setPosition(pos);
  body.addComponent<RigidBody>();
  auto& shape = s.world().createObject("BallShape", &body);
  shape.addComponent<SphereCollider>(0.25f);
  return {&body, &shape};
}

// Adds one newton in every per-frame call (one kilogram: 0.02 m/s per step).
class Pusher : public engine::Component {
  ENGINE_COMPONENT(Pusher)
 protected:
  // The object needs a RigidBody next to this component, because the looked-up pointer is used
  // directly.
  void onUpdate() noexcept override { object().getComponent<RigidBody>()->addForce({1, 0, 0}); }
};

}  // namespace

// --- Triggers ------------------------------------------------------------------------

TEST(PhysicsWorld, BodyFallingThroughTriggerEntersAndLeavesOnceOnEverySide) {
  PhysicsScene s;
  // The last argument makes the box a trigger. It spans y -0.5 to 0.5, so a ball falling from 3 to
  // below -3 passes right through.
  auto& trigger = s.staticBox("Volume", {0, 0, 0}, {4, 1, 4}, true);
  auto& volumeLog = trigger.addComponent<ContactLog>();
  SplitBall ball = splitBall(s, {0, 3, 0});
  auto& bodyLog = ball.body->addComponent<ContactLog>();
  auto& shapeLog = ball.shape->addComponent<ContactLog>();

  ASSERT_TRUE(s.stepUntil([&] { return ball.body->transform().position().y < -3; }, 400));
  // Extra steps after the exit give a repeated or late call the chance to show up.
  s.steps(10);

  // The volume is told of the child that holds the collider, not of the body's object, while both
  // ball objects are told of the volume.
  EXPECT_EQ(volumeLog.lines, (Lines{"entered BallShape", "left BallShape"}));
  EXPECT_EQ(bodyLog.lines, (Lines{"entered Volume", "left Volume"}));
  EXPECT_EQ(shapeLog.lines, (Lines{"entered Volume", "left Volume"}));
}

TEST(PhysicsWorld, TriggerPairsNeedARigidBody) {
  struct Case {
    const char* name;
    bool kinematicBody;  // the mover carries a kinematic body, else no body at all
    Lines expected;
  };
  const Case cases[] = {
      {"kinematic body reports", true, {"entered Mover"}},
      {"static collider moved by code does not", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsScene s;
    auto& volume = s.staticBox("Volume", {0, 0, 0}, {2, 2, 2}, true);
    auto& log = volume.addComponent<ContactLog>();
    auto& mover = s.world().createObject("Mover");
    mover.transform().setPosition({10, 0, 0});
    if (c.kinematicBody) mover.addComponent<RigidBody>().setKinematic(true);
    mover.addComponent<BoxCollider>(Vec3(1));
    // Steps while the mover is still 10 m away, so the overlap begins with the move below and not
    // with creation.
    s.steps(2);
    mover.transform().setPosition({0, 0, 0});
    s.steps(3);
    EXPECT_EQ(log.lines, c.expected);
  }
}

TEST(PhysicsWorld, MovingIntoTriggerByCodeEntersAtTheNextStep) {
  PhysicsScene s;
  auto& volume = s.staticBox("Volume", {0, 0, 0}, {2, 2, 2}, true);
  auto& log = volume.addComponent<ContactLog>();
  auto& mover = s.ball("Mover", {10, 0, 0});
  mover.getComponent<RigidBody>()->setUseGravity(false);
  s.steps(2);
  mover.transform().setPosition({0, 0, 0});
  // Setting the pose makes no contact call by itself; the next step finds the overlap and reports
  // it.
  EXPECT_TRUE(log.lines.empty());
  s.steps(1);
  EXPECT_EQ(log.lines, (Lines{"entered Mover"}));
}

// A "left" line means the shapes moved apart. A pair that ends because one side was switched off
// ends silently, so code that counts entries against exits cannot rely on a matching exit here.
TEST(PhysicsWorld, DeactivatingAColliderEndsContactWithoutLeftAndReactivatingEntersAgain) {
  PhysicsScene s;
  auto& volume = s.staticBox("Volume", {0, 0, 0}, {2, 2, 2}, true);
  auto& log = volume.addComponent<ContactLog>();
  auto& mover = s.ball("Mover", {0, 0, 0});
  mover.getComponent<RigidBody>()->setUseGravity(false);
  s.steps(2);
  ASSERT_EQ(log.lines, (Lines{"entered Mover"}));

  mover.setActive(false);
  s.steps(3);
  EXPECT_EQ(log.lines, (Lines{"entered Mover"}));

  mover.setActive(true);
  s.steps(1);
  // The ball never moved, yet the pair counts as new after reactivation and is reported a second
  // time.
  EXPECT_EQ(log.lines, (Lines{"entered Mover", "entered Mover"}));

  // Disabling just the collider behaves like deactivating the object: no "left" line, and the
  // count stays at two.
  mover.getComponent<SphereCollider>()->setEnabled(false);
  s.steps(2);
  EXPECT_EQ(log.lines.size(), 2u);
}

TEST(PhysicsWorld, EachColliderPairReportsSeparately) {
  PhysicsScene s;
  auto& volume = s.staticBox("Volume", {0, 0, 0}, {4, 4, 4}, true);
  auto& log = volume.addComponent<ContactLog>();
  auto& car = s.world().createObject("Car");
  car.addComponent<RigidBody>().setUseGravity(false);
  auto& front = s.world().createObject("Front", &car);
  // The two boxes cover z 0.25 to 0.75 and -0.75 to -0.25, both well inside the volume from the
  // start.
  front.transform().setLocalPosition({0, 0, 0.5f});
  front.addComponent<BoxCollider>(Vec3(0.5f));
  auto& back = s.world().createObject("Back", &car);
  back.transform().setLocalPosition({0, 0, -0.5f});
  back.addComponent<BoxCollider>(Vec3(0.5f));
  auto& carLog = car.addComponent<ContactLog>();
  s.steps(2);
  // Front was created first and is reported first; the comparison depends on that order.
  EXPECT_EQ(log.lines, (Lines{"entered Front", "entered Back"}));
  // The body's object gets one call per child collider, so the same volume appears twice.
  EXPECT_EQ(carLog.lines, (Lines{"entered Volume", "entered Volume"}));
}

// --- Impacts ---------------------------------------------------------------------------

TEST(PhysicsWorld, ImpactIsReportedOnceOnBothSidesWithTheOtherSidesObjects) {
  PhysicsScene s;
  auto& ground = s.ground();
  auto& groundLog = ground.addComponent<ContactLog>();
  SplitBall ball = splitBall(s, {0, 2, 0});
  auto& bodyLog = ball.body->addComponent<ContactLog>();

  s.steps(150);  // falls about 1.75 m, lands and comes to rest

  // An impact line names the other side's body object and then its collider object. Lying on the
  // ground for the rest of the 150 steps adds no further lines.
  EXPECT_EQ(groundLog.lines, (Lines{"impact BallBody BallShape"}));
  EXPECT_EQ(bodyLog.lines, (Lines{"impact Ground Ground"}));
  ASSERT_EQ(bodyLog.impacts.size(), 1u);
  const engine::Impact& hit = bodyLog.impacts[0];
  EXPECT_GT(hit.normal.y, 0.9f);                 // from the ground towards the ball
  EXPECT_LT(hit.relativeVelocity.y, -4.0f);      // falling at about 5.8 m/s
  EXPECT_NEAR(hit.point.y, 0.0f, 0.1f);
  // Each side gets the velocity as seen from itself, so the two values differ only in sign.
  EXPECT_NEAR(groundLog.impacts[0].relativeVelocity.y, -hit.relativeVelocity.y, 1e-4f);
  EXPECT_NEAR(ball.body->transform().position().y, 0.25f, 0.05f);
}

TEST(PhysicsWorld, ImpactNeedsADynamicBody) {
  PhysicsScene s;
  auto& wall = s.staticBox("Wall", {0, 0, 0}, {1, 1, 1});
  auto& wallLog = wall.addComponent<ContactLog>();
  auto& mover = s.world().createObject("Mover");
  mover.transform().setPosition({3, 0, 0});
  mover.addComponent<RigidBody>().setKinematic(true);
  mover.addComponent<BoxCollider>(Vec3(1));
  // Forty moves of 0.1 m take the mover from x 3 to -1, straight through the wall. They overlap on
  // the way, but with a static and a kinematic side no impact is reported.
  for (int i = 0; i < 40; ++i) {
    mover.transform().translate({-0.1f, 0, 0});
    s.steps(1);
  }
  EXPECT_TRUE(wallLog.lines.empty());
}

TEST(PhysicsWorld, KinematicBodyMovedByCodePushesDynamicBodies) {
  PhysicsScene s;
  s.ground();
  auto& crate = s.world().createObject("Crate");
  crate.transform().setPosition({0, 0.5f, 0});
  crate.addComponent<RigidBody>().setMass(10);
  crate.addComponent<BoxCollider>(Vec3(1));
  auto& pusher = s.world().createObject("Pusher");
  pusher.transform().setPosition({-2, 0.5f, 0});
  pusher.addComponent<RigidBody>().setKinematic(true);
  pusher.addComponent<BoxCollider>(Vec3(1));
  // The pusher travels 3 m, from x -2 to 1. The faces start 1 m apart, so it meets the crate after
  // about 20 steps and pushes it for the rest.
  for (int i = 0; i < 60; ++i) {
    pusher.transform().translate({0.05f, 0, 0});
    s.steps(1);
  }
  // A loose bound: a crate kept flush with the pusher would end near x 2, and one that was passed
  // through would stay at 0.
  EXPECT_GT(crate.transform().position().x, 0.5f);
}

// --- Removal from contact calls -----------------------------------------------------------

TEST(PhysicsWorld, RemovingObjectsInsideContactCallsIsSafe) {
  // Self is the ball whose call acts, Other the volume it was told about. Defer goes through
  // destroy, Immediate through destroyImmediate.
  enum class Removal { DeferSelf, DeferOther, ImmediateSelf, ImmediateOther, DeactivateSelf };
  struct Case {
    const char* name;
    Removal removal;
    size_t volumeCalls[2];  // volumes called when they were registered first, and last
  };
  // Both sides of the contact that acts get their call in either order; only what the
  // call removed stops hearing anything, and only later contacts of a removed ball stop.
  const Case cases[] = {
      {"deferred, own object", Removal::DeferSelf, {1, 1}},
      {"deferred, other object", Removal::DeferOther, {3, 2}},
      {"immediate, own object", Removal::ImmediateSelf, {1, 1}},
      {"immediate, other object", Removal::ImmediateOther, {3, 2}},
      {"deactivate own object", Removal::DeactivateSelf, {1, 1}},
  };
  for (const Case& c : cases) {
    // Registration order decides which side of a contact hears first. When the ball removes a
    // volume, a volume registered earlier has already had its call, giving 3 in total; one
    // registered later is gone before its turn, giving 2.
    for (bool ballFirst : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (ballFirst ? ", ball registered first" : ", volumes registered first"));
      PhysicsScene s;
      // Kept as a lambda so that the ball can be created either before or after the volumes; one
      // of the two calls below runs in each round.
      auto makeBall = [&]() -> SceneObject& {
        auto& ball = s.ball("Ball", {0, 0, 0});
        ball.getComponent<RigidBody>()->setUseGravity(false);
        return ball;
      };
      SceneObject* ball = ballFirst ? &makeBall() : nullptr;
      // Three volumes the ball overlaps at once; the first call the ball gets acts.
      std::vector<std::string> volumeJournal;
      for (int i = 0; i < 3; ++i) {
        auto& v = s.staticBox("Volume" + std::to_string(i), {0, 0, 0}, {2, 2, 2}, true);
        // All three volumes write to one journal, so its size is the total number of calls they
        // received.
        v.addComponent<ContactLog>().journal = &volumeJournal;
      }
      if (!ball) ball = &makeBall();
      auto& ballLog = ball->addComponent<ContactLog>();
      std::vector<std::string> secondJournal;
      // A second listener on the same object, added after the acting one, shows whether calls to
      // the remaining components stop once the object is gone.
      ball->addComponent<ContactLog>().journal = &secondJournal;
      int acted = 0;
      ballLog.onEntered = [&](ContactLog& self, Collider& other) {
        // Counts each call but removes only on the first, so the final count also tells how many
        // contacts the ball heard of.
        if (acted++) return;
        switch (c.removal) {
          case Removal::DeferSelf: s.world().destroy(self.object()); break;
          case Removal::DeferOther: s.world().destroy(other.object()); break;
          case Removal::ImmediateSelf: s.world().destroyImmediate(self.object()); break;
          case Removal::ImmediateOther: s.world().destroyImmediate(other.object()); break;
          case Removal::DeactivateSelf: self.object().setActive(false); break;
        }
      };
      // The overlaps exist from the first step; the other two leave room for calls that should not
      // come.
      s.steps(3);
      EXPECT_EQ(volumeJournal.size(), c.volumeCalls[ballFirst ? 1 : 0]);
      const bool selfGone = c.removal != Removal::DeferOther && c.removal != Removal::ImmediateOther;
      if (selfGone) {
        // The ball left the world in its first call: its second component and the
        // other volumes hear nothing more.
        EXPECT_EQ(acted, 1);
        EXPECT_TRUE(secondJournal.empty());
      } else {
        // Only the removed volume's pair stops; the other two still report.
        EXPECT_EQ(acted, 3);
        EXPECT_EQ(ballLog.lines.size(), 3u);
      }
      // The volumes are triggers, which line casts skip, so only the ball can be hit. The cast
      // therefore tells whether the ball is still in the physics world.
      EXPECT_TRUE(s.physics.lineCast({0, 5, 0}, {0, -5, 0}).has_value() == !selfGone);
    }
  }
}

// destroy defers the removal of the object, but its collider must stop answering at once: the cast
// runs with no step in between and has to find the box behind it.
TEST(PhysicsWorld, ObjectMarkedForRemovalLeavesThePhysicsWorldAtOnce) {
  PhysicsScene s;
  auto& near = s.staticBox("Near", {0, 0, 2}, {1, 1, 1});
  s.staticBox("Far", {0, 0, 5}, {1, 1, 1});
  s.steps(1);
  s.world().destroy(near);
  auto hit = s.physics.lineCast({0, 0, 0}, {0, 0, 10});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Far");
}

// --- Line casts ---------------------------------------------------------------------------

TEST(PhysicsWorld, LineCastFindsTheNearestHitThatPassesItsFilters) {
  PhysicsScene s;
  // A cast ignores a solid that contains its start, so this box is never the expected hit,
  // although it is nearest and on layer 0.
  auto& inside = s.staticBox("Around", {0, 0, 0}, {1, 1, 1});  // contains the start
  inside.setLayer(0);
  // Nearer than both solid boxes, but a trigger, so no mask brings it into the results.
  s.staticBox("Volume", {0, 0, 2}, {1, 1, 1}, true);
  auto& onLayer3 = s.staticBox("Layer3", {0, 0, 4}, {1, 1, 1});
  onLayer3.setLayer(3);
  auto& onLayer0 = s.staticBox("Layer0", {0, 0, 7}, {1, 1, 1});
  onLayer0.setLayer(0);
  s.steps(1);

  struct Case {
    const char* name;
    // One bit per layer; a collider is considered only if its layer's bit is set, so 0 matches
    // nothing.
    uint32_t mask;
    const char* expected;  // null: no hit
    float distance;
  };
  // Distances run to the near face: 4 - 0.5 = 3.5 for Layer3 and 7 - 0.5 = 6.5 for Layer0.
  const Case cases[] = {
      {"every layer", engine::AllLayers, "Layer3", 3.5f},
      {"layer 0 only", engine::layerBit(0), "Layer0", 6.5f},
      {"layer 3 only", engine::layerBit(3), "Layer3", 3.5f},
      {"no layer", 0, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto hit = s.physics.lineCast({0, 0, 0}, {0, 0, 20}, c.mask);
    if (!c.expected) {
      EXPECT_FALSE(hit);
      continue;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), c.expected);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    // The cast starts at the origin and runs along +z, so the hit's z equals its distance.
    EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
  }
  EXPECT_FALSE(s.physics.lineCast({0, 0, 0}, {0, 0, 3}));  // ends before the first solid
}

TEST(PhysicsWorld, LineCastSkipsTheIgnoredBodyAndReportsTheChildCollider) {
  PhysicsScene s;
  auto& car = s.world().createObject("Car");
  car.addComponent<RigidBody>().setUseGravity(false);
  auto& front = s.world().createObject("Front", &car);
  front.transform().setLocalPosition({0, 0, 1});
  front.addComponent<BoxCollider>(Vec3(1));
  auto& back = s.world().createObject("Back", &car);
  back.transform().setLocalPosition({0, 0, -1});
  back.addComponent<BoxCollider>(Vec3(1));
  s.staticBox("Wall", {0, 0, 5}, {1, 1, 1});
  s.steps(1);

  // From behind, the first face met is Back's at z -1.5. The hit names the child with the
  // collider, but its body is the one on the parent.
  auto fromBehind = s.physics.lineCast({0, 0, -5}, {0, 0, 10});
  ASSERT_TRUE(fromBehind);
  EXPECT_EQ(fromBehind->object->name(), "Back");
  EXPECT_EQ(fromBehind->body, car.getComponent<RigidBody>());

  // Ignoring a body drops all of its colliders, Front as well as Back, which leaves the wall.
  auto ignoring = s.physics.lineCast({0, 0, -5}, {0, 0, 10}, engine::AllLayers, car.getComponent<RigidBody>());
  ASSERT_TRUE(ignoring);
  EXPECT_EQ(ignoring->object->name(), "Wall");
  // A static collider has no body, so callers must expect null here even on a valid hit.
  EXPECT_EQ(ignoring->body, nullptr);
}

// --- Poses and bodies ---------------------------------------------------------------------

TEST(PhysicsWorld, PoseSetByCodeMovesTheBodyAndKeepsItsVelocity) {
  PhysicsScene s;
  auto& ball = s.ball("Ball", {0, 10, 0});
  auto& body = *ball.getComponent<RigidBody>();
  body.setUseGravity(false);
  body.setVelocity({1, 0, 0});
  s.steps(10);
  // Ten steps of 0.02 s at 1 m/s make 0.2 m.
  EXPECT_NEAR(ball.transform().position().x, 0.2f, 1e-4f);
  // A jump by code is not motion: the body goes on from x 50 at its old speed, and the 50 m do not
  // turn into velocity.
  ball.transform().setPosition({50, 10, 0});
  s.steps(10);
  EXPECT_NEAR(ball.transform().position().x, 50.2f, 1e-4f);
  EXPECT_NEAR(body.velocity().x, 1.0f, 1e-5f);
}

// A line cast sees a pose the moment code sets it, with no step in between (at a low
// time scale steps are hundreds of frames apart).
TEST(PhysicsWorld, LineCastsSeeAPoseSetByCodeAtOnce) {
  enum class Kind { Static, Kinematic, Dynamic };
  const std::pair<const char*, Kind> cases[] = {
      {"static collider", Kind::Static}, {"kinematic body", Kind::Kinematic}, {"dynamic body", Kind::Dynamic}};
  for (const auto& [name, kind] : cases) {
    SCOPED_TRACE(name);
    PhysicsScene s;
    auto& box = s.staticBox("Box", {0, 0, 5}, {1, 1, 1});
    // staticBox gives a collider without a body; adding one here turns the same box into the
    // kinematic or dynamic variant.
    if (kind != Kind::Static) {
      auto& body = box.addComponent<RigidBody>();
      body.setUseGravity(false);
      body.setKinematic(kind == Kind::Kinematic);
    }
    s.steps(1);
    const auto stepsBefore = s.physics.stepCount();
    box.transform().setPosition({0, 0, 9});
    // The new near face is at 9 - 0.5 = 8.5; a cast that still used the old pose would report 4.5.
    auto hit = s.physics.lineCast({0, 0, 0}, {0, 0, 20});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 8.5f, 1e-3f);
    // The cast must pick up the pose without running a step of its own.
    EXPECT_EQ(s.physics.stepCount(), stepsBefore);
    s.steps(1);
    EXPECT_NEAR(box.transform().position().z, 9.0f, 1e-3f) << "the step keeps the pose code set";
  }
}

// Every way code can move a static collider without touching its own object: the step
// pushes the moves it was told of, so each one must reach the collider.
TEST(PhysicsWorld, StaticColliderFollowsEveryCodeMoveAboveIt) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing. Each gets all four
    // objects and changes what its case is about.
    void (*move)(SceneObject& grandparent, SceneObject& parent, SceneObject& box, SceneObject& elsewhere);
    // A negative value marks a box that ends up behind the origin, where only a cast along -z
    // finds it.
    float distance;  // of the box's near face along +z from the origin afterwards
  };
  // The box starts at z 4 + 1 = 5. Moving the parent to 7 puts it at 8, face at 7.5. Scaling the
  // parent by 3 puts the centre at 4 + 3 = 7 and makes the box 3 m deep, so the face is at 7 - 1.5
  // = 5.5. Under the other parent it sits at 11 + 1 = 12, face at 11.5.
  const Case cases[] = {
      {"own pose", [](SceneObject&, SceneObject&, SceneObject& b, SceneObject&) { b.transform().setLocalPosition({0, 0, 5}); }, 8.5f},
      {"parent pose", [](SceneObject&, SceneObject& p, SceneObject&, SceneObject&) { p.transform().setPosition({0, 0, 7}); }, 7.5f},
      {"grandparent turned",
       [](SceneObject& g, SceneObject&, SceneObject&, SceneObject&) { g.transform().setEulerAngles({0, 180, 0}); }, -1},
      {"parent scaled", [](SceneObject&, SceneObject& p, SceneObject&, SceneObject&) { p.transform().setLocalScale({1, 1, 3}); },
       5.5f},
      {"moved under another parent",
       [](SceneObject&, SceneObject&, SceneObject& b, SceneObject& e) { b.setParent(&e, /*keepWorldPose=*/false); }, 11.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsScene s;
    auto& grandparent = s.world().createObject("Grandparent");
    auto& parent = s.world().createObject("Parent", &grandparent);
    parent.transform().setLocalPosition({0, 0, 4});
    auto& box = s.world().createObject("Box", &parent);
    box.transform().setLocalPosition({0, 0, 1});
    box.addComponent<BoxCollider>(Vec3{1, 1, 1});
    auto& elsewhere = s.world().createObject("Elsewhere");
    elsewhere.transform().setPosition({0, 0, 11});
    s.steps(1);
    // Confirms the starting face at 4.5, so a later match comes from the move and not from the
    // set-up.
    ASSERT_NEAR(s.physics.lineCast({0, 0, 0}, {0, 0, 20})->distance, 4.5f, 1e-3f);
    c.move(grandparent, parent, box, elsewhere);
    s.steps(1);
    auto hit = s.physics.lineCast({0, 0, 0}, {0, 0, 20});
    if (c.distance < 0) {
      // The streamed distance is evaluated only if the expectation fails, which is when a hit
      // exists to read it from.
      EXPECT_FALSE(hit) << "at " << hit->distance;
      EXPECT_TRUE(s.physics.lineCast({0, 0, 0}, {0, 0, -20}));
    } else {
      ASSERT_TRUE(hit);
      EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    }
  }
}

// A body carried by another body's object moves with it, though the carrier's pose is
// written by the physics world itself.
TEST(PhysicsWorld, KinematicBodyUnderADynamicBodyMovesWithIt) {
  PhysicsScene s;
  auto& carrier = s.ball("Carrier", {0, 10, 0});
  carrier.getComponent<RigidBody>()->setUseGravity(false);
  carrier.getComponent<RigidBody>()->setVelocity({5, 0, 0});
  auto& rider = s.world().createObject("Rider", &carrier);
  // A local offset of 3 m above the carrier; nothing in the test moves the rider directly.
  rider.transform().setLocalPosition({0, 3, 0});
  rider.addComponent<RigidBody>().setKinematic(true);
  rider.addComponent<BoxCollider>(Vec3{1, 1, 1});
  s.steps(50);  // one second: 5 m along x
  // Cast straight down at x 5, with the carrier left out so that only the rider can answer. A
  // rider left behind at x 0 would be missed altogether.
  auto hit = s.physics.lineCast({5, 20, 0}, {5, 0, 0}, engine::AllLayers, carrier.getComponent<RigidBody>());
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &rider);
  // Carrier height 10, plus the offset 3, plus half the box gives a top face at 13.5.
  EXPECT_NEAR(hit->point.y, 13.5f, 1e-2f);
}

TEST(PhysicsWorld, BodySettingsShapeItsMotion) {
  PhysicsScene s;
  s.ground();
  // Knocked off-centre, a box with frozen rotation slides without turning.
  auto& frozen = s.world().createObject("Frozen");
  frozen.transform().setPosition({0, 0.5f, 0});
  auto& fb = frozen.addComponent<RigidBody>();
  fb.setFreezeRotation(true);
  frozen.addComponent<BoxCollider>(Vec3(1));
  auto& free = s.world().createObject("Free");
  free.transform().setPosition({5, 0.5f, 0});
  free.addComponent<RigidBody>();
  free.addComponent<BoxCollider>(Vec3(1));
  auto& kinematic = s.ball("Kinematic", {10, 3, 0});
  kinematic.getComponent<RigidBody>()->setKinematic(true);
  auto& floating = s.ball("Floating", {15, 3, 0});
  floating.getComponent<RigidBody>()->setUseGravity(false);
  // Lets the two boxes settle on the ground before they are pushed.
  s.steps(5);
  // The push is along z at a point 0.5 m to the side and 0.4 m above the centre, so it turns a
  // free box about both the x and y axes. Both boxes get the same force, and only the frozen one
  // should slide without tilting.
  for (RigidBody* b : {&fb, free.getComponent<RigidBody>()})
    b->addForceAtPosition({0, 0, 150}, b->object().transform().position() + Vec3(0.5f, 0.4f, 0));
  s.steps(30);

  EXPECT_NEAR(glm::dot(frozen.transform().up(), Vec3(0, 1, 0)), 1.0f, 1e-4f);
  EXPECT_GT(frozen.transform().position().z, 0.05f);
  // The dot product with the identity rotation is the cosine of half the angle turned, so below
  // 0.9999 means more than about 1.6 degrees. The absolute value is needed because q and -q are
  // the same rotation.
  EXPECT_LT(std::abs(glm::dot(free.transform().rotation(), engine::Quat(1, 0, 0, 0))), 0.9999f);
  // Compared exactly, since neither gravity nor a step may alter a kinematic body's pose.
  EXPECT_EQ(kinematic.transform().position(), Vec3(10, 3, 0));
  EXPECT_NEAR(floating.transform().position().y, 3.0f, 1e-5f);
}

// Components may be added in either order: a collider starts out static and is taken over when a
// body appears on its object. Disabling the body undoes this without removing the collider from
// the physics world.
TEST(PhysicsWorld, ColliderAddedBeforeItsBodyJoinsTheBody) {
  PhysicsScene s;
  s.ground();
  auto& o = s.world().createObject("Late");
  o.transform().setPosition({0, 3, 0});
  auto& shape = o.addComponent<SphereCollider>(0.5f);
  EXPECT_EQ(shape.attachedBody(), nullptr);
  auto& body = o.addComponent<RigidBody>();
  EXPECT_EQ(shape.attachedBody(), &body);
  s.steps(100);
  // The sphere falls with the body and comes to rest one radius, 0.5 m, above the ground.
  EXPECT_NEAR(o.transform().position().y, 0.5f, 0.05f);
  // Without its body the collider is static again and stays where it was.
  body.setEnabled(false);
  EXPECT_EQ(shape.attachedBody(), nullptr);
  EXPECT_TRUE(shape.inPhysicsWorld());
}

TEST(PhysicsWorld, TimeScaleSlowsStepsWithoutStoppingThem) {
  PhysicsScene s;
  s.engine.time().setTimeScale(0.01f);
  auto& ball = s.ball("Ball", {0, 10, 0});
  s.steps(1000);  // 20 s of real time, 0.2 s of game time: ten steps
  // Nine is accepted as well as ten, because summing a thousand small time slices may end just
  // short of the tenth step.
  EXPECT_GE(s.physics.stepCount(), 9u);
  EXPECT_LE(s.physics.stepCount(), 10u);
  // Ten steps of free fall drop the ball by about 0.2 m, which these bounds enclose; full-speed
  // time would have taken it far lower.
  EXPECT_LT(ball.transform().position().y, 9.9f);
  EXPECT_GT(ball.transform().position().y, 9.7f);
}

// Forces are given per frame but used per step, and the two rates differ once time is slowed. The
// gain over one step must be the same at both scales.
TEST(PhysicsWorld, ForcesAddedEveryFrameActOnTheNextStepOnly) {
  for (float scale : {1.0f, 0.01f}) {
    SCOPED_TRACE(scale);
    PhysicsScene s;
    s.engine.time().setTimeScale(scale);
    auto& ball = s.ball("Ball", {0, 10, 0});
    auto& body = *ball.getComponent<RigidBody>();
    body.setUseGravity(false);
    ball.addComponent<Pusher>();
    // Runs frames until n steps have been done, then reads the speed. It advances the scene, so
    // calls must use rising step numbers. At scale 0.01 a step takes about a hundred frames, which
    // fits the limit of 400.
    auto speedAfterStep = [&](uint64_t n) {
      EXPECT_TRUE(s.stepUntil([&] { return s.physics.stepCount() >= n; }, 400));
      return body.velocity().x;
    };
    // At 0.01 a hundred frames add their force before each step; one frame's counts.
    const float before = speedAfterStep(2);
    // One newton on one kilogram for one step adds 0.02 m/s. If the hundred frames' forces piled
    // up, the gain would be about 2 m/s. The first reading is stored beforehand because this call
    // moves the scene on.
    EXPECT_NEAR(speedAfterStep(3) - before, engine::Time::FixedStepSec, 1e-5f);
  }
}

TEST(PhysicsWorld, SameInputsGiveBitIdenticalTrajectories) {
  // Builds a whole new scene on each call, so the two runs share no state and any difference comes
  // from the simulation itself.
  auto run = [] {
    PhysicsScene s;
    s.ground();
    std::vector<SceneObject*> boxes;
    for (int i = 0; i < 6; ++i) {
      auto& b = s.world().createObject("Box");
      // One-metre boxes 1.05 m apart leave small gaps, and the growing offset and turn make an
      // uneven stack whose contacts would magnify a tiny difference.
      b.transform().setPosition({0.1f * static_cast<float>(i), 0.5f + 1.05f * static_cast<float>(i), 0.05f * static_cast<float>(i)});
      b.transform().setEulerAngles({0, 7.0f * static_cast<float>(i), 0});
      b.addComponent<RigidBody>().setMass(2);
      b.addComponent<BoxCollider>(Vec3(1));
      boxes.push_back(&b);
    }
    auto& ball = s.ball("Ball", {0.3f, 12, 0.2f}, 0.4f, 5);
    ball.getComponent<RigidBody>()->setVelocity({0, -3, 0});
    boxes.push_back(&ball);
    s.steps(300);
    std::vector<float> out;
    for (SceneObject* o : boxes) {
      const Vec3 p = o->transform().position();
      const engine::Quat q = o->transform().rotation();
      // Seven floats for each of seven objects, 49 in all, in creation order.
      out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
  };
  const std::vector<float> a = run();
  const std::vector<float> b = run();
  ASSERT_EQ(a.size(), b.size());
  // Compares bytes, which is stricter than float equality: 0 and -0 would count as different.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

// A bare engine with no physics attached. The message must appear when the collider is added,
// since no frame is run, and it must appear just once.
TEST(PhysicsWorld, CollidersWithoutAPhysicsWorldAreReported) {
  engine::Engine e;
  auto sink = std::make_shared<engine::MemorySink>();
  e.log().addSink(sink);
  e.world().createObject("Lonely").addComponent<BoxCollider>();
  EXPECT_EQ(sink->count("no physics world"), 1u);
}

TEST(PhysicsWorld, LineCastsMeetLargeBoxesAndTurnedBoxesExactly) {
  PhysicsScene s;
  // The top face lies at y 0: centre -0.5 plus half of the 1 m thickness.
  s.staticBox("Slab", {0, -0.5f, 0}, {6000, 1, 6000});
  auto& turned = s.staticBox("Turned", {0, 5, 100}, {2, 2, 2});
  turned.transform().setEulerAngles({0, 45, 0});
  s.steps(1);
  // Reaches from the middle to 10 m short of the slab's edge at 3000, so precision is tested far
  // from the centre as well.
  for (float z : {0.0f, 700.0f, 2500.0f, -2990.0f}) {
    SCOPED_TRACE(z);
    auto hit = s.physics.lineCast({3, 1, z}, {3, -1, z});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-5f);
  }
  // Along the diagonal of a box turned 45 degrees: its corner is sqrt(2) from the centre.
  auto hit = s.physics.lineCast({0, 5, 90}, {0, 5, 110});
  ASSERT_TRUE(hit);
  // The centre is 10 m from the start, so the corner is met at 10 - 1.414 = 8.586 m; an unturned
  // box would give 9.
  EXPECT_NEAR(hit->distance, 10.0f - std::sqrt(2.0f), 1e-3f);
  EXPECT_EQ(hit->object->name(), "Turned");
}
