#pragma once
// Particles: small quads simulated on the CPU in game time and drawn by the renderer in
// one instanced call per emitter. An emitter either streams from its object (exhaust)
// or is handed particles by code (dust where a wheel touches, a splash, tyre marks). All
// emitters share one budget of live particles set by the quality level; past it new
// particles are dropped, the oldest ones never cut short.
//
// Index:
// [Section] Look        what a particle looks like over its life
// [Section] Emitter     the component
// [Section] Particles   the run-wide registry and budget

#include <cstdint>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace engine {

class Engine;
class Particles;
using Color = Vec4;

// [Section] Look

enum class ParticleFacing {
  Camera,  // a round puff turned to the camera (dust, spray, smoke)
  Ground,  // a soft-edged strip lying flat, its length along the particle's direction (tyre marks)
  Streak,  // a thin strip facing the camera, its length along the particle's direction (rain)
};

struct ParticleLook {
  Color startColor{1, 1, 1, 1};  // at birth; alpha is the opacity
  Color endColor{1, 1, 1, 0};    // at the end of life, blended linearly
  float startSize = 0.4f;        // metres across
  float endSize = 1.2f;
  float lifetimeSec = 1;
  float lifetimeJitter = 0.3f;   // share of the lifetime, random either way
  float speedJitter = 0.6f;      // metres per second of random velocity added at birth
  float sizeJitter = 0.2f;       // share of the size, random either way, fixed at birth
  Vec3 gravity{0, 0, 0};         // metres per second squared
  float drag = 0.5f;             // share of the velocity lost per second, 0..10
  float aspect = 1;              // length over width, Ground and Streak facing only
  ParticleFacing facing = ParticleFacing::Camera;
  bool additive = false;         // adds light instead of covering what is behind
};

// Laid out in three rows of four floats, the fields a step changes together side by
// side (position and age, velocity and lifetime), so the simulation moves a particle
// with two four-wide loads and stores.
struct Particle {
  Vec3 position{0, 0, 0};
  float ageSec = 0;
  Vec3 velocity{0, 0, 0};
  float lifetimeSec = 1;
  Vec3 direction{0, 0, 1};  // Ground facing: the strip's length
  float sizeScale = 1;      // multiplies the look's size, set at birth
};

// [Section] Emitter

class ParticleEmitter : public Component {
  ENGINE_COMPONENT(ParticleEmitter)
 public:
  ParticleLook look;
  // Streaming from the object's position while `emitting`: particles per second, each
  // with `emitVelocity` in the object's frame.
  bool emitting = false;
  float ratePerSec = 0;
  Vec3 emitVelocity{0, 1, 0};
  size_t capacity = 256;  // this emitter's own cap on live particles

  // Adds `count` particles at a world position with a world velocity; returns how many
  // the caps let through.
  int emit(const Vec3& position, const Vec3& velocity, int count = 1, const Vec3& direction = {0, 0, 1},
           float sizeScale = 1);
  const std::vector<Particle>& particles() const noexcept { return m_particles; }
  void clear() noexcept { m_particles.clear(); }

  // Colour and size of a particle now, from the look.
  Color colorOf(const Particle& p) const noexcept;
  float sizeOf(const Particle& p) const noexcept;

  // Advances every particle by `dt` seconds and drops the dead ones (called each frame).
  void simulate(float dt) noexcept;

 protected:
  void onEnabled() noexcept override;
  void onDisabled() noexcept override;
  void onRemoved() noexcept override;
  void onUpdate() noexcept override;

 private:
  float random01() noexcept;

  std::vector<Particle> m_particles;
  Particles* m_registry = nullptr;  // while enabled: the run's registry, looked up once
  bool m_moving = false;  // some live particle was born with a velocity
  float m_carry = 0;  // fraction of a particle owed by the stream
  // Its own generator: particles must not move the game's random stream.
  uint32_t m_seed = 0x9E3779B9u;
  bool m_seeded = false;
};

// [Section] Particles

// The enabled emitters, for the renderer, and the budget of live particles over all of
// them, from the quality level in force.
class Particles {
 public:
  explicit Particles(Engine& engine);
  const std::vector<ParticleEmitter*>& emitters() const noexcept { return m_emitters; }
  size_t liveCount() const noexcept;
  size_t budget() const;
  void add(ParticleEmitter& emitter);
  void remove(ParticleEmitter& emitter);
  // Seeds for emitters' generators, in the order they are enabled: the same run makes
  // the same particles.
  uint32_t nextSeed() noexcept { return m_seed = m_seed * 1664525u + 1013904223u; }

 private:
  Engine& m_engine;
  std::vector<ParticleEmitter*> m_emitters;
  uint32_t m_seed = 12345;
};

Particles& particles(Engine& engine);

}  // namespace engine
