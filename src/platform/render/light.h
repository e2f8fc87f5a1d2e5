#pragma once
// The sun: a directional light shining along its object's forward (+Z). The renderer
// lights with the first enabled directional light on an active object (creation order)
// and casts its shadows at the quality levels that have them.

#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace engine {

class World;
using Color = Vec4;

class Light : public Component {
  ENGINE_COMPONENT(Light)
 public:
  Color color{1, 0.96f, 0.88f, 1};
  float intensity = 1;
  bool shadows = true;
  float shadowStrength = 0.75f;  // 0: shadows invisible, 1: black where the sun is hidden

  // Direction the light travels, in world space.
  Vec3 direction() const;

 protected:
  void onEnabled() noexcept override;
  void onDisabled() noexcept override;
  void onRemoved() noexcept override;
};

// The light the renderer uses, or null.
Light* sunLight(World& world);

}  // namespace engine
