/*
 * Dresses the gameplay scene for one of two seasons. The stored season picks the branch once, at
 * the first frame: zero is winter, any other value is desert. Each branch sets the snowfall and
 * the trees itself and hands dress a bundle of pointers to its own material fields; dress sends
 * every target through setMaterial, which finds the renderers and assigns. Missing references are
 * logged and passed over, so one unset field does not stop the rest.
 */
#include "gameplay/world/environment_setting.h"

#include <vector>

#include <fmt/format.h>

#include "platform/render/mesh_renderer.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "state/pref_keys.h"

namespace offroad {

void EnvironmentSetting::onFirstFrame() noexcept {
  if (keys::SelectedSeason.read(engine().prefs()) != 0) {
    desertEnvironment();
  } else {
    winterEnvironment();
  }
}

void EnvironmentSetting::winterEnvironment() {
  if (auto* snow = snowParticles.get()) {
    snow->setActive(true);
  } else {
    engine().log().warning("EnvironmentSetting: no snowParticles to show");
  }
  // The bundle is filled by position, in the order Season declares: ground, road, rock, house,
  // garage ground. All five have the same type, so a swapped pair would still compile and dress
  // the wrong object.
  dress({&groundSnowMaterial, &roadSnowMaterial, &rockSnowMaterial, &houseSnowMaterial, &garageGroundSnowMaterial});
  if (auto* t = trees.get()) {
    t->setActive(true);
  } else {
    engine().log().warning("EnvironmentSetting: trees is missing");
  }
}

void EnvironmentSetting::desertEnvironment() {
  if (auto* snow = snowParticles.get()) {
    world().destroy(*snow);
  } else {
    engine().log().warning("EnvironmentSetting: no snowParticles to remove");
  }
  dress({&groundDesertMaterial, &roadDesertMaterial, &rockDesertMaterial, &houseDesertMaterial,
         &garageGroundDesertMaterial});
  if (auto* t = trees.get()) {
    t->setActive(false);
  } else {
    engine().log().warning("EnvironmentSetting: trees is missing");
  }
}

void EnvironmentSetting::dress(const Season& season) {
  setMaterial(ground, *season.ground, "ground");
  setMaterial(road, *season.road, "road");
  for (const ObjectRef& rock : rocks) setMaterial(rock, *season.rock, "rocks");
  for (const ObjectRef& house : houses) setMaterial(house, *season.house, "houses");
  setMaterial(garageGround, *season.garageGround, "garageGround");
}

void EnvironmentSetting::setMaterial(const ObjectRef& object, const MaterialRef& material, const char* field) {
  engine::SceneObject* o = object.get();
  // An object drawn in parts (the ground in chunks) has its renderers on its children.
  std::vector<engine::MeshRenderer*> renderers;
  if (auto* own = o ? o->getComponent<engine::MeshRenderer>() : nullptr) {
    // A renderer on the object itself wins: the children are looked at only when it has none, and
    // then only the direct ones.
    renderers.push_back(own);
  } else if (o) {
    for (size_t i = 0; i < o->childCount(); ++i)
      if (auto* part = o->child(i)->getComponent<engine::MeshRenderer>()) renderers.push_back(part);
  }
  if (renderers.empty()) {
    engine().log().warning(fmt::format("EnvironmentSetting: {} has no mesh renderer; its material stays", field));
    return;
  }
  // Tested before the loop, so an unset material field never replaces what the renderers already
  // have.
  if (!material) {
    engine().log().warning(fmt::format("EnvironmentSetting: no season material for {}; its material stays", field));
    return;
  }
  for (engine::MeshRenderer* r : renderers) r->material = material;
}

}  // namespace offroad
