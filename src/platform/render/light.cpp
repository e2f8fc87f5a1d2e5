#include "platform/render/light.h"

#include "platform/scene/transform.h"
#include "platform/scene/world.h"

namespace engine {

Vec3 Light::direction() const { return transform().forward(); }

Light* sunLight(World& world) {
  for (Light* l : world.findObjectsOfType<Light>())
    if (l->enabled()) return l;
  return nullptr;
}

}  // namespace engine
