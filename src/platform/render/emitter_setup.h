#pragma once
// A particle emitter made on an object of its own from one row of settings: its name,
// how its particles look and how many it keeps alive. Effects (weather, wheel spray)
// are tables of such rows rather than hand-written set-ups.

#include <cstddef>

#include "platform/render/particle_emitter.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace engine {

struct EmitterSetup {
  const char* name;
  ParticleLook look;
  size_t capacity = 256;
};

// The emitter of `setup` on a new object under `parent` (a root without one).
inline ParticleEmitter& createEmitter(World& world, const EmitterSetup& setup, SceneObject* parent = nullptr) {
  SceneObject& o = world.createObject(setup.name, parent);
  auto& emitter = o.addComponent<ParticleEmitter>();
  emitter.look = setup.look;
  emitter.capacity = setup.capacity;
  return emitter;
}

}  // namespace engine
