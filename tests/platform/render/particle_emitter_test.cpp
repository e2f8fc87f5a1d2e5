// Particles: their motion and fading over a life, the emitters' caps and the budget
// they share, and streaming from an object.
#include "platform/render/particle_emitter.h"

#include <gtest/gtest.h>

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace {

using engine::ParticleEmitter;
using engine::Vec3;

// Jitter and drag are zeroed so that positions, colours and sizes can be worked out exactly, and
// the capacity is raised so that it doesn't limit tests about other things. Tests change the look
// before they emit, because a particle takes its lifetime from the look at birth.
ParticleEmitter& emitter(engine::Engine& e, const char* name = "Emitter") {
  auto& o = e.world().createObject(name);
  auto& em = o.addComponent<ParticleEmitter>();
  em.look.speedJitter = 0;
  em.look.lifetimeJitter = 0;
  em.look.sizeJitter = 0;
  em.look.drag = 0;
  em.capacity = 10000;
  return em;
}

TEST(ParticleEmitter, ParticlesFallFadeGrowAndDieAtTheEndOfTheirLife) {
  engine::Engine e;
  ParticleEmitter& em = emitter(e);
  em.look.gravity = {0, -10, 0};
  em.look.lifetimeSec = 1;
  em.look.startColor = {1, 0, 0, 1};
  em.look.endColor = {0, 0, 1, 0};
  em.look.startSize = 1;
  em.look.endSize = 3;
  ASSERT_EQ(em.emit({0, 5, 0}, {2, 0, 0}), 1);
  // Fifty steps of 0.01 s reach half of the one-second life. At 2 units a second x is 1, the fall
  // is 0.5 * 10 * 0.25 = 1.25, and colour and size are midway between start and end. The wider
  // tolerance on y allows for the error of stepping the fall instead of solving it.
  for (int i = 0; i < 50; ++i) em.simulate(0.01f);
  ASSERT_EQ(em.particles().size(), 1u);
  const engine::Particle& p = em.particles()[0];
  EXPECT_NEAR(p.position.x, 1.0f, 1e-4f);
  EXPECT_NEAR(p.position.y, 5 - 0.5f * 10 * 0.25f, 0.05f);
  const engine::Color c = em.colorOf(p);
  EXPECT_NEAR(c.r, 0.5f, 1e-4f);
  EXPECT_NEAR(c.b, 0.5f, 1e-4f);
  EXPECT_NEAR(c.a, 0.5f, 1e-4f);
  EXPECT_NEAR(em.sizeOf(p), 2.0f, 1e-4f);
  // Brings the age to 1.01 s. The extra step makes sure that rounding in the summed steps can't
  // leave the particle just short of its end.
  for (int i = 0; i < 51; ++i) em.simulate(0.01f);
  EXPECT_TRUE(em.particles().empty());
}

TEST(ParticleEmitter, DragSlowsAndNoTimeMovesNothing) {
  engine::Engine e;
  ParticleEmitter& em = emitter(e);
  em.look.drag = 1;
  em.look.lifetimeSec = 10;
  em.emit({0, 0, 0}, {10, 0, 0});
  em.simulate(0);
  EXPECT_EQ(em.particles()[0].position, Vec3(0, 0, 0));
  for (int i = 0; i < 100; ++i) em.simulate(0.01f);
  // Drag of 1 over one second leaves about 1/e of the speed, 10 * 0.37 = 3.7. The bounds of 3 and
  // 4 accept different ways of stepping the decay.
  EXPECT_LT(em.particles()[0].velocity.x, 10 * 0.4f);
  EXPECT_GT(em.particles()[0].velocity.x, 10 * 0.3f);
}

// Without gravity, particles born still stay where they were left (marks on the
// ground) while one born moving beside them moves, and all die in the order of birth.
TEST(ParticleEmitter, WeightlessStillParticlesStayAndMovingOnesMove) {
  engine::Engine e;
  ParticleEmitter& em = emitter(e);
  em.look.gravity = {0, 0, 0};
  em.look.lifetimeSec = 1;
  em.emit({1, 0, 0}, {0, 0, 0});
  em.simulate(0.5f);
  em.emit({2, 0, 0}, {0, 0, 4});
  em.emit({3, 0, 0}, {0, 0, 0});
  em.simulate(0.25f);
  // The first particle is 0.75 s old here, and the moving one has gone 4 * 0.25 = 1 along z.
  ASSERT_EQ(em.particles().size(), 3u);
  EXPECT_EQ(em.particles()[0].position, Vec3(1, 0, 0));
  EXPECT_EQ(em.particles()[1].position, Vec3(2, 0, 1));
  EXPECT_EQ(em.particles()[2].position, Vec3(3, 0, 0));
  em.simulate(0.5f);
  // The first has reached 1.25 s and is gone. The other two are 0.75 s old, and the moving one is
  // at z = 4 * 0.75 = 3.
  ASSERT_EQ(em.particles().size(), 2u);
  EXPECT_EQ(em.particles()[0].position, Vec3(2, 0, 3));
  EXPECT_EQ(em.particles()[1].position, Vec3(3, 0, 0));
}

// Particles that die between survivors leave the survivors in birth order, each moved
// (or, for still marks, left in place), aged and with the rest of what it was born with.
TEST(ParticleEmitter, DeathsBetweenSurvivorsCloseUpInBirthOrder) {
  for (const bool moving : {true, false}) {
    SCOPED_TRACE(moving ? "moving" : "still");
    engine::Engine e;
    ParticleEmitter& em = emitter(e);
    em.look.gravity = {0, 0, 0};
    // Deaths fall at 1, 3 and 4, so the survivors have to close both a single gap and a double
    // one.
    const float lifetimes[] = {5, 0.5f, 5, 0.5f, 0.5f, 5};
    for (int i = 0; i < 6; ++i) {
      em.look.lifetimeSec = lifetimes[i];
      // The index goes into both the position and the size scale, so a survivor that picked up a
      // neighbour's data would be noticed.
      em.emit({static_cast<float>(i), 0, 0}, moving ? Vec3(0, 0, 2) : Vec3(0), 1, {1, 0, 0}, 1.0f + i);
    }
    em.simulate(1.0f);
    const int survivors[] = {0, 2, 5};
    ASSERT_EQ(em.particles().size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
      const engine::Particle& p = em.particles()[k];
      const int born = survivors[k];
      EXPECT_EQ(p.position, Vec3(static_cast<float>(born), 0, moving ? 2.0f : 0.0f));
      EXPECT_EQ(p.velocity, moving ? Vec3(0, 0, 2) : Vec3(0));
      EXPECT_EQ(p.ageSec, 1.0f);
      EXPECT_EQ(p.lifetimeSec, 5.0f);
      EXPECT_EQ(p.direction, Vec3(1, 0, 0));
      EXPECT_EQ(p.sizeScale, 1.0f + born);
    }
  }
}

TEST(ParticleEmitter, EachEmitterHasItsCapAndAllShareTheQualityBudget) {
  engine::Engine e;
  e.app().setQualityLevel(0);
  // Read after the quality level is set, because the budget depends on the level.
  const size_t budget = engine::particles(e).budget();
  ASSERT_GT(budget, 10u);
  ParticleEmitter& small = emitter(e, "Small");
  small.capacity = 10;
  small.look.lifetimeSec = 100;
  // emit returns how many particles were really made: 25 are asked for and the capacity allows 10.
  EXPECT_EQ(small.emit({0, 0, 0}, {0, 0, 0}, 25), 10);

  ParticleEmitter& a = emitter(e, "A");
  ParticleEmitter& b = emitter(e, "B");
  a.look.lifetimeSec = b.look.lifetimeSec = 100;
  // The 10 particles of the small emitter already count against the shared budget, so a request
  // for all of it comes up 10 short.
  EXPECT_EQ(static_cast<size_t>(a.emit({0, 0, 0}, {0, 0, 0}, static_cast<int>(budget))), budget - 10);
  EXPECT_EQ(b.emit({0, 0, 0}, {0, 0, 0}, 5), 0) << "the budget is spent";
  EXPECT_EQ(engine::particles(e).liveCount(), budget);

  // A higher quality level has room for more; a disabled emitter's particles stop counting.
  e.app().setQualityLevel(2);
  EXPECT_GT(engine::particles(e).budget(), budget);
  EXPECT_EQ(b.emit({0, 0, 0}, {0, 0, 0}, 5), 5);
  a.object().setActive(false);
  // The 10 of the small emitter and the 5 of B remain.
  EXPECT_EQ(engine::particles(e).liveCount(), 15u);
}

TEST(ParticleEmitter, StreamsFromItsObjectAtItsRateInGameTime) {
  engine::Engine e;
  ParticleEmitter& em = emitter(e);
  em.look.lifetimeSec = 100;
  em.ratePerSec = 30;
  em.emitVelocity = {0, 0, -2};
  em.emitting = true;
  em.object().transform().setPosition({3, 1, 0});
  em.object().transform().setEulerAngles({0, 90, 0});  // facing +x: its -z is world -x
  for (int i = 0; i < 60; ++i) e.runFrame();
  // At 30 a second, 30 particles stand for about one second of game time over the sixty frames.
  // The tolerance covers a particle falling just before or after the ends of the run.
  EXPECT_NEAR(static_cast<float>(em.particles().size()), 30.0f, 2.0f);
  ASSERT_FALSE(em.particles().empty());
  // emitVelocity is in the object's own axes: (0, 0, -2) turned by 90 degrees about y becomes (-2,
  // 0, 0) in the world.
  EXPECT_NEAR(em.particles()[0].velocity.x, -2, 1e-3f);
  EXPECT_NEAR(em.particles()[0].velocity.z, 0, 1e-3f);
  em.emitting = false;
  const size_t now = em.particles().size();
  for (int i = 0; i < 30; ++i) e.runFrame();
  // The 100-second lifetime means that none can have died meanwhile, so an equal count shows that
  // none were added.
  EXPECT_EQ(em.particles().size(), now);
}

}  // namespace
