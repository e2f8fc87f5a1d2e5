/*
 * Builds a menu backdrop from ordinary world objects: a dusk sky with fog and a low sun, hilly
 * ground, a parked truck, trees and rocks, and a camera that orbits the truck. One terrain
 * definition is shared by the ground mesh and by the height lookups that seat the truck and
 * scenery, so they still meet the ground when its numbers change. The truck has to be placed
 * before the camera's target, whose position is read from it.
 */
#include "content/scenes/menu_showcase.h"

#include <cmath>

#include "cameras/camera_rotate.h"
#include "content/levels/level_def.h"
#include "content/levels/prop_models.h"
#include "content/levels/terrain_look.h"
#include "content/levels/terrain_shape.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shader_library.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace offroad {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

namespace {

void duskSky(engine::Engine& e) {
  auto& g = engine::graphics(e);
  // Looked up by name first, so a later build reuses the material; its colours are set only when
  // it is created.
  engine::Ref<engine::Material> sky = g.findMaterial("MenuSky");
  if (!sky) {
    sky = g.createMaterial("MenuSky", "Sky");
    if (auto* m = sky.get()) {
      engine::applyDefaultSky(*m);
      m->setColor("_SkyColor", {0.16f, 0.24f, 0.42f, 1});
      m->setColor("_HorizonColor", {0.98f, 0.64f, 0.38f, 1});
      m->setColor("_GroundColor", {0.3f, 0.24f, 0.2f, 1});
      m->setFloat("_SunSize", 3.0f);
    }
  }
  g.setSkyMaterial(sky);
  g.environment().fog.enabled = true;
  g.environment().fog.matchSky = true;
  g.environment().fog.density = 0.012f;

  SceneObject& sun = e.world().createObject("Sun");
  // At a pitch of 14 degrees, shadows on level ground are about four times as long as their
  // casters are tall.
  sun.transform().setEulerAngles({14, 160, 0});
  auto& light = sun.addComponent<engine::Light>();
  light.color = {1.0f, 0.8f, 0.6f, 1};
  light.intensity = 1.1f;
}

TerrainDef showcaseGround() {
  TerrainDef t;
  t.seed = 11;
  t.size = 160;
  t.resolution = 81;
  t.heightScale = 7;
  t.frequency = 0.018f;
  // A flat strip through the middle for the pickup to stand on.
  t.track = {{-80, -6}, {0, 0}, {80, 10}};
  // Full width: the band reaches 8 to either side of the track line, which passes through the
  // truck's spot at (0, 0).
  t.trackWidth = 16;
  t.trackFlatness = 0.85f;
  return t;
}

void ground(engine::Engine& e, const TerrainDef& def) {
  SceneObject& o = e.world().createObject("ShowcaseTerrain");
  const float half = terrainHalfSize(def);
  // The grid starts at a corner, so shifting by half the size centres the terrain on the world
  // origin.
  o.transform().setPosition({-half, 0, -half});
  o.setStatic(true);
  engine::HeightField field;
  field.columns = def.resolution;
  field.rows = def.resolution;
  // 81 samples enclose 80 cells, so 160 / 80 gives a cell of 2; dividing by 81 would leave the
  // mesh short of its far edge.
  field.cellSize = def.size / static_cast<float>(def.resolution - 1);
  field.heights = terrainHeights(def);
  auto& r = o.addComponent<engine::MeshRenderer>();
  r.mesh = terrainMesh(def, field);
  r.material = groundMaterial(e, GroundSeason::Green);
  r.castShadows = false;
}

// Trees and rocks around the vehicle, off its strip, so the orbit passes scenery.
void scenery(engine::Engine& e, const TerrainDef& def) {
  struct Spot {
    float x, z, scale;
    bool rock;
  };
  // The nearest spot, (-14, 9), is about 16.6 from the centre, beyond the orbit's largest distance
  // of 14. Keep new spots outside that circle.
  const Spot spots[] = {{-14, 9, 1.1f, false}, {-18, -4, 0.9f, false}, {12, 12, 1.2f, false}, {17, -10, 1.0f, false},
                        {-9, 15, 0.8f, true},  {9, -15, 1.3f, true},   {22, 3, 1.0f, false},  {-24, -12, 1.2f, false},
                        {-6, -19, 1.0f, false}, {26, 16, 0.9f, true}};
  SceneObject& holder = e.world().createObject("ShowcaseScenery");
  for (const Spot& s : spots) {
    SceneObject& o = e.world().createObject(s.rock ? "Rock" : "Tree", &holder);
    // Sunk by 0.1 so that a base on a slope shows less of a gap on the downhill side.
    o.transform().setPosition({s.x, terrainHeight(def, s.x, s.z) - 0.1f, s.z});
    o.transform().setLocalScale({s.scale, s.scale, s.scale});
    if (s.rock) models::rock(e, o);
    else models::tree(e, o);
  }
}

}  // namespace

void buildMenuShowcase(engine::Engine& e) {
  duskSky(e);
  const TerrainDef def = showcaseGround();
  ground(e, def);
  SceneObject& truck = e.world().createObject("ShowcaseVehicle");
  truck.transform().setPosition({0, terrainHeight(def, 0, 0), 0});
  truck.transform().setEulerAngles({0, -30, 0});
  models::place(e, truck, "pickup");
  scenery(e, def);

  SceneObject& cameraObject = e.world().createObject("ShowcaseCamera");
  auto& camera = cameraObject.addComponent<engine::Camera>();
  camera.fieldOfView = 40;
  camera.isMainCamera = true;
  SceneObject& target = e.world().createObject("ShowcaseTarget");
  // One unit above the truck's origin, so the view centres on its body rather than the ground.
  target.transform().setPosition(truck.transform().position() + Vec3{0, 1.0f, 0});
  // A front three-quarter view to begin with. The orbit takes its starting yaw and
  // pitch unsigned, so both are positive here; the truck is turned to face it.
  constexpr float Distance = 12.7f;
  const engine::Quat start = engine::fromEuler({11, 110, 0});
  // Backing away from the target along the view direction keeps it in the middle of the picture.
  cameraObject.transform().setPositionAndRotation(
      target.transform().position() - start * engine::WorldForward * Distance, start);
  auto& orbit = cameraObject.addComponent<CameraRotate>();
  orbit.targetObject = &target;
  // Same distance as the starting pose, and within the limits below, as is the starting pitch of
  // 11 between 6 and 40.
  orbit.averageDistance = Distance;
  orbit.minDistance = 8;
  orbit.maxDistance = 14;  // short of the trees and rocks around it
  // Above the terrain whichever way it turns.
  orbit.yMinLimit = 6;
  orbit.yMaxLimit = 40;
  // Half the default: the backdrop circles at about 6 degrees a second once up to speed.
  orbit.xSpeed = 100;
  orbit.ySpeed = 100;
}

}  // namespace offroad
