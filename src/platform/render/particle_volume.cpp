/*
 * Each update turns elapsed time into a whole number of births and hands them one by one to the
 * emitter, stopping when it takes no more. The unspent fraction waits in m_carry, so slow birth
 * rates still add up across frames.
 */
#include "platform/render/particle_volume.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace engine {

size_t ParticleVolume::targetCount() const {
  const float share = std::clamp(budgetShare, 0.0f, 1.0f);
  return static_cast<size_t>(static_cast<float>(graphics(engine()).quality().particleBudget) * share);
}

float ParticleVolume::random01() noexcept {
  m_seed = m_seed * 1664525u + 1013904223u;
  // The top 24 bits fit a float exactly, so the result stays below 1.
  return static_cast<float>(m_seed >> 8) * (1.0f / 16777216.0f);
}

void ParticleVolume::onUpdate() noexcept {
  auto* emitter = object().getComponent<ParticleEmitter>();
  Camera* camera = mainCamera(world());
  if (!emitter || !camera) return;
  const size_t target = targetCount();
  emitter->capacity = target;
  // Births at the rate that keeps `target` alive over a particle's life.
  const float life = std::max(emitter->look.lifetimeSec, 0.05f);
  // With target 300, a life of 2 s and a 0.016 s frame this adds 2.4: two births now, 0.4 carried
  // over.
  m_carry += static_cast<float>(target) / life * engine().time().deltaTime();
  // After a long frame at most one full population is born at once.
  const int births = static_cast<int>(std::min(m_carry, static_cast<float>(target)));
  m_carry -= static_cast<float>(births);
  const Vec3 centre = camera->transform().position() + Vec3{0, heightAboveCamera, 0};
  for (int i = 0; i < births; ++i) {
    Vec3 at = centre + Vec3{(random01() * 2 - 1) * halfExtents.x, (random01() * 2 - 1) * halfExtents.y,
                            (random01() * 2 - 1) * halfExtents.z};
    // Pushed out of the clear circle along its own bearing, so the ring stays even.
    const Vec2 across{at.x - centre.x, at.z - centre.z};
    const float d = glm::length(across);
    if (d < clearRadius) {
      // Almost at the centre there is no usable bearing to divide by, so +x stands in.
      const Vec2 out = d > 1e-4f ? across / d : Vec2{1, 0};
      at.x = centre.x + out.x * clearRadius;
      at.z = centre.z + out.y * clearRadius;
    }
    if (emitter->emit(at, velocity, 1, velocity) == 0) {
      m_carry = 0;  // the caps are full: owe nothing
      break;
    }
  }
}

}  // namespace engine
