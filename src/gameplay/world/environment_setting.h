#pragma once
// The season switch of the gameplay scene: winter (snow materials, snowfall, trees
// shown) or desert (sand materials, the snowfall removed for good, trees hidden),
// chosen by "SelectedSeason" at the scene's first frame.

#include <vector>

#include "platform/core/handle.h"
#include "platform/render/material.h"
#include "platform/scene/component.h"

namespace engine {
class SceneObject;
}

namespace offroad {

class EnvironmentSetting : public engine::Component {
  ENGINE_COMPONENT(EnvironmentSetting)
 public:
  using ObjectRef = engine::Ref<engine::SceneObject>;
  using MaterialRef = engine::Ref<engine::Material>;

  // Objects whose own mesh renderer takes the season's material (or, for an object
  // drawn in parts, the renderers of its children).
  ObjectRef ground, road, garageGround;
  ObjectRef trees;  // shown in winter, hidden in the desert
  std::vector<ObjectRef> rocks, houses;
  MaterialRef groundSnowMaterial, roadSnowMaterial, rockSnowMaterial, houseSnowMaterial, garageGroundSnowMaterial;
  MaterialRef groundDesertMaterial, roadDesertMaterial, rockDesertMaterial, houseDesertMaterial,
      garageGroundDesertMaterial;
  ObjectRef snowParticles;  // the snowfall

  void winterEnvironment();
  // Removes the snowfall: a later winterEnvironment has none to show.
  void desertEnvironment();

 protected:
  void onFirstFrame() noexcept override;

 private:
  struct Season {
    const MaterialRef* ground;
    const MaterialRef* road;
    const MaterialRef* rock;
    const MaterialRef* house;
    const MaterialRef* garageGround;
  };
  void dress(const Season& season);
  // Gives the mesh renderer on `object`, or without one those on its children, the
  // material; a missing object, renderer or material is logged and skipped.
  void setMaterial(const ObjectRef& object, const MaterialRef& material, const char* field);
};

}  // namespace offroad
