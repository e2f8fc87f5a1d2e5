/*
 * Keeps the engine's set of enabled lights in step with each light's enable, disable and removal,
 * so sunLight takes the front entry, or null from an empty set, without searching the world.
 */
#include "platform/render/light.h"

#include "platform/scene/enabled_set.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"

namespace engine {

Vec3 Light::direction() const { return transform().forward(); }

void Light::onEnabled() noexcept { enabledSet<Light>(engine()).add(*this); }
void Light::onDisabled() noexcept { enabledSet<Light>(engine()).remove(*this); }
void Light::onRemoved() noexcept { enabledSet<Light>(engine()).remove(*this); }

Light* sunLight(World& world) {
  const auto& lights = enabledSet<Light>(world.engine()).items();
  return lights.empty() ? nullptr : lights.front();
}

}  // namespace engine
