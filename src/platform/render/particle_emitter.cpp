#include "platform/render/particle_emitter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/render/graphics.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace engine {

// [Section] Emitter

float ParticleEmitter::random01() noexcept {
  // xorshift32: cheap and ours alone.
  m_seed ^= m_seed << 13;
  m_seed ^= m_seed >> 17;
  m_seed ^= m_seed << 5;
  return static_cast<float>(m_seed >> 8) / 16777216.0f;
}

int ParticleEmitter::emit(const Vec3& position, const Vec3& velocity, int count, const Vec3& direction,
                          float sizeScale) {
  Particles& all = m_registry ? *m_registry : engine::particles(engine());
  const size_t budget = all.budget();
  size_t live = all.liveCount();
  // Room for the whole capacity at once, so a steady stream of puffs does not allocate.
  if (m_particles.capacity() < capacity) m_particles.reserve(capacity);
  int made = 0;
  for (int i = 0; i < count; ++i) {
    if (m_particles.size() >= capacity || live >= budget) break;
    Particle p;
    p.position = position;
    const Vec3 jitter{random01() * 2 - 1, random01() * 2 - 1, random01() * 2 - 1};
    p.velocity = velocity + jitter * look.speedJitter;
    p.direction = glm::length(direction) > 1e-6f ? glm::normalize(direction) : Vec3(0, 0, 1);
    p.lifetimeSec = std::max(0.01f, look.lifetimeSec * (1 + (random01() * 2 - 1) * look.lifetimeJitter));
    p.sizeScale = sizeScale * (1 + (random01() * 2 - 1) * look.sizeJitter);
    if (p.velocity != Vec3(0)) m_moving = true;
    m_particles.push_back(p);
    ++live;
    ++made;
  }
  return made;
}

Color ParticleEmitter::colorOf(const Particle& p) const noexcept {
  const float t = std::clamp(p.ageSec / p.lifetimeSec, 0.0f, 1.0f);
  return look.startColor + (look.endColor - look.startColor) * t;
}

float ParticleEmitter::sizeOf(const Particle& p) const noexcept {
  const float t = std::clamp(p.ageSec / p.lifetimeSec, 0.0f, 1.0f);
  return (look.startSize + (look.endSize - look.startSize) * t) * p.sizeScale;
}

namespace {

// Four floats in one register; GCC and Clang both build plain arithmetic on it from
// their vector extension, on every target.
typedef float Lanes __attribute__((vector_size(16)));
static_assert(sizeof(Particle) == 3 * sizeof(Lanes) && offsetof(Particle, ageSec) == 12 &&
              offsetof(Particle, velocity) == 16 && offsetof(Particle, lifetimeSec) == 28 &&
              offsetof(Particle, direction) == 32);

Lanes loadRow(const Particle& p, int row) noexcept {
  Lanes v;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(&p) + row * sizeof(Lanes), sizeof v);
  return v;
}

void storeRow(Particle& p, int row, Lanes v) noexcept {
  std::memcpy(reinterpret_cast<unsigned char*>(&p) + row * sizeof(Lanes), &v, sizeof v);
}

// One pass: age, move when `Moves`, and the dead ones out, keeping the order of birth
// (the renderer draws oldest first); returns how many live on. Up to the first death
// the survivors stay where they are and only their changed rows are written; from
// there on they close up. Each lane does the arithmetic the one-float-at-a-time form
// would, so positions and velocities come out the same to the bit: the velocity row is
// (v + pull) * keep with its lifetime lane plus 0 times 1, the position row p + v * dt
// with its age lane put in afterwards.
template <bool Moves>
size_t stepParticles(Particle* all, size_t n, float dt, const Vec3& pull, float keep) noexcept {
  const Lanes pullLanes = {pull.x, pull.y, pull.z, 0.0f};
  const Lanes keepLanes = {keep, keep, keep, 1.0f};
  const Lanes stepLanes = {dt, dt, dt, 0.0f};
  size_t i = 0;
  for (; i < n; ++i) {
    Particle& p = all[i];
    const float age = p.ageSec + dt;
    if (age >= p.lifetimeSec) break;
    if constexpr (Moves) {
      const Lanes velocity = (loadRow(p, 1) + pullLanes) * keepLanes;
      Lanes position = loadRow(p, 0) + velocity * stepLanes;
      position[3] = age;
      storeRow(p, 0, position);
      storeRow(p, 1, velocity);
    } else {
      p.ageSec = age;
    }
  }
  size_t kept = i;
  for (++i; i < n; ++i) {
    const Particle& in = all[i];
    Lanes position = loadRow(in, 0);
    Lanes velocity = loadRow(in, 1);
    const Lanes direction = loadRow(in, 2);
    const float age = position[3] + dt;
    if (age >= velocity[3]) continue;
    if constexpr (Moves) {
      velocity = (velocity + pullLanes) * keepLanes;
      position += velocity * stepLanes;
    }
    position[3] = age;
    Particle& out = all[kept++];
    storeRow(out, 0, position);
    storeRow(out, 1, velocity);
    storeRow(out, 2, direction);
  }
  return kept;
}

}  // namespace

void ParticleEmitter::simulate(float dt) noexcept {
  if (dt <= 0) return;
  const float keep = std::max(0.0f, 1 - std::clamp(look.drag, 0.0f, 10.0f) * dt);
  const Vec3 pull = look.gravity * dt;
  // Marks on the ground neither fall nor move: only their age changes.
  const bool moves = m_moving || pull != Vec3(0);
  Particle* all = m_particles.data();
  const size_t n = m_particles.size();
  const size_t kept = moves ? stepParticles<true>(all, n, dt, pull, keep) : stepParticles<false>(all, n, dt, pull, keep);
  m_particles.resize(kept);
  if (kept == 0) m_moving = false;
}

void ParticleEmitter::onUpdate() noexcept {
  const float dt = engine().time().deltaTime();
  simulate(dt);
  if (!emitting || ratePerSec <= 0) return;
  m_carry += ratePerSec * dt;
  const int n = static_cast<int>(m_carry);
  m_carry -= static_cast<float>(n);
  if (n <= 0) return;
  const Mat4 m = transform().localToWorld();
  const Vec3 at = Vec3(m[3]);
  const Vec3 v = Vec3(m * Vec4(emitVelocity, 0));
  emit(at, v, n, v);
}

void ParticleEmitter::onEnabled() noexcept {
  Particles& all = engine::particles(engine());
  m_registry = &all;
  if (!m_seeded) {
    m_seed = all.nextSeed() | 1u;  // xorshift never leaves 0
    m_seeded = true;
  }
  all.add(*this);
}
void ParticleEmitter::onDisabled() noexcept {
  engine::particles(engine()).remove(*this);
  m_registry = nullptr;
}
void ParticleEmitter::onRemoved() noexcept {
  engine::particles(engine()).remove(*this);
  m_registry = nullptr;
}

// [Section] Particles

Particles::Particles(Engine& engine) : m_engine(engine) {}

size_t Particles::liveCount() const noexcept {
  size_t n = 0;
  for (const ParticleEmitter* e : m_emitters) n += e->particles().size();
  return n;
}

size_t Particles::budget() const { return static_cast<size_t>(graphics(m_engine).quality().particleBudget); }

void Particles::add(ParticleEmitter& emitter) {
  if (std::find(m_emitters.begin(), m_emitters.end(), &emitter) == m_emitters.end()) m_emitters.push_back(&emitter);
}

void Particles::remove(ParticleEmitter& emitter) {
  m_emitters.erase(std::remove(m_emitters.begin(), m_emitters.end(), &emitter), m_emitters.end());
}

Particles& particles(Engine& engine) { return engine.service<Particles>(); }

}  // namespace engine
