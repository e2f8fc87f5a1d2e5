#include "content/scenes/world_dressing.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include <fmt/format.h>

#include "cameras/mirror_reflection.h"
#include "content/levels/level_def.h"
#include "content/levels/prop_models.h"
#include "content/levels/road_mesh.h"
#include "content/levels/terrain_look.h"
#include "content/levels/terrain_shape.h"
#include "content/levels/world_bounds.h"
#include "gameplay/world/environment_setting.h"
#include "gameplay/world/tree_setting.h"
#include "gameplay/world/weather_settings.h"
#include "platform/physics/box_collider.h"
#include "platform/render/graphics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/emitter_setup.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/particle_volume.h"
#include "platform/render/shader_library.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace offroad {

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// [Section] Skies

struct SkyLook {
  const char* name;
  Color zenith, horizon, ground;
};

// One per environment type: the valley's clear blue, the canyon's warm haze, the
// highland's cool grey.
const SkyLook Skies[] = {
    {"SkyValley", {0.24f, 0.47f, 0.80f, 1}, {0.76f, 0.83f, 0.90f, 1}, {0.38f, 0.36f, 0.33f, 1}},
    {"SkyCanyon", {0.42f, 0.52f, 0.78f, 1}, {0.98f, 0.80f, 0.60f, 1}, {0.52f, 0.38f, 0.28f, 1}},
    {"SkyHighland", {0.36f, 0.46f, 0.60f, 1}, {0.80f, 0.82f, 0.84f, 1}, {0.40f, 0.40f, 0.41f, 1}},
};

// [Section] Season materials

engine::Ref<engine::Material> tintedCopy(engine::Engine& e, const char* source, const std::string& name, Color color) {
  auto& g = engine::graphics(e);
  if (engine::Material* found = g.findMaterial(name)) return found;
  engine::Ref<engine::Material> made;
  if (engine::Material* from = g.findMaterial(source)) {
    made = g.copyMaterial(*from, name);
  } else {
    made = g.createMaterial(name, "Standard");
  }
  if (engine::Material* m = made.get()) m->setMainColor(color);
  return made;
}

// The first renderer of each object under `root` whose first material is one of `names`:
// the part a season switch repaints (a rock's stone, a roof).
void collectByMaterial(SceneObject& root, std::initializer_list<const char*> names,
                       std::vector<engine::Ref<SceneObject>>& out) {
  for (engine::MeshRenderer* r : root.getComponentsInChildren<engine::MeshRenderer>(true)) {
    engine::Material* m = r->material.get();
    if (!m || r->object().getComponent<engine::MeshRenderer>() != r) continue;
    if (std::any_of(names.begin(), names.end(), [&](const char* n) { return m->name() == n; }))
      out.push_back(&r->object());
  }
}

// The canyon's red earth shows through its snow and under its sand; the rocky
// highland's ground is a colder grey. The valley keeps the plain materials.
struct GroundTint {
  const char* suffix;
  Color winter, desert;
};
const GroundTint GroundTints[] = {
    {"", {1, 1, 1, 1}, {1, 1, 1, 1}},
    {"Canyon", {1.0f, 0.80f, 0.70f, 1}, {1.0f, 0.78f, 0.62f, 1}},
    {"Highland", {0.84f, 0.87f, 0.92f, 1}, {0.86f, 0.85f, 0.84f, 1}},
};

engine::Ref<engine::Material> tintedGround(engine::Engine& e, GroundSeason season, int environment) {
  engine::Ref<engine::Material> plain = groundMaterial(e, season);
  if (environment <= 0 || environment >= static_cast<int>(std::size(GroundTints)) || !plain) return plain;
  const GroundTint& t = GroundTints[environment];
  const Color tint = season == GroundSeason::Desert ? t.desert : t.winter;
  engine::Material* base = plain.get();
  return tintedCopy(e, base->name().c_str(), base->name() + t.suffix, base->mainColor() * tint);
}

void seasons(engine::Engine& e, EnvironmentSetting& s, const WorldDressing& in) {
  s.ground = in.ground;
  s.garageGround = in.endStage;
  s.groundSnowMaterial = tintedGround(e, GroundSeason::Winter, in.environment);
  s.groundDesertMaterial = tintedGround(e, GroundSeason::Desert, in.environment);
  if (in.road) {
    s.road = in.road;
    s.roadSnowMaterial = roadMaterial(e, GroundSeason::Winter);
    s.roadDesertMaterial = roadMaterial(e, GroundSeason::Desert);
  } else {
    // Without a road mesh the road is a band of the terrain's own material.
    s.road = in.ground;
    s.roadSnowMaterial = s.groundSnowMaterial;
    s.roadDesertMaterial = s.groundDesertMaterial;
  }
  // Models load their materials on first use: make sure the rock's and the roofs' exist.
  s.rockSnowMaterial = tintedCopy(e, "Stone", "StoneSnow", {0.88f, 0.91f, 0.95f, 1});
  s.rockDesertMaterial = tintedCopy(e, "Stone", "StoneDesert", {0.80f, 0.60f, 0.40f, 1});
  s.houseSnowMaterial = tintedCopy(e, "RoofRed", "RoofSnow", {0.93f, 0.95f, 0.98f, 1});
  s.houseDesertMaterial = tintedCopy(e, "RoofRed", "RoofSun", {0.78f, 0.52f, 0.32f, 1});
  s.garageGroundSnowMaterial = models::material(e, "StageSnow", {0.9f, 0.92f, 0.96f, 1});
  s.garageGroundDesertMaterial = models::material(e, "StageSand", {0.82f, 0.66f, 0.44f, 1});
  for (SceneObject* root : in.roots) {
    if (!root) continue;
    collectByMaterial(*root, {"Stone"}, s.rocks);
    collectByMaterial(*root, {"RoofRed", "RoofSlate"}, s.houses);
  }
}

// [Section] Forest

constexpr int ForestTrees = 36;
constexpr float ClearOfTrackM = 7;   // beyond the road band's edge
constexpr float ClearOfThingsM = 9;  // from whatever the level placed

bool clearOf(const LevelDef* level, float x, float z) {
  if (!level) return true;
  auto near = [&](const PoseDef& p, float r) { return std::hypot(p.position.x - x, p.position.z - z) < r; };
  if (near(level->vehicleStart, 14) || near(level->endScene, 12)) return false;
  for (const PropDef& p : level->props)
    if (near(p.pose, ClearOfThingsM)) return false;
  for (const FinishDef& f : level->finishes)
    if (near(f.pose, ClearOfThingsM + 4)) return false;
  for (const CheckpointChainDef& c : level->chains)
    for (const CheckpointDef& p : c.points)
      if (near(p.pose, ClearOfThingsM)) return false;
  for (const CollectibleDef& k : level->collectibles.items)
    if (near(k.pose, ClearOfThingsM)) return false;
  for (const HazardDef& h : level->hazards)
    if (std::abs(h.pose.position.x - x) < h.size.x * 0.5f + 6 && std::abs(h.pose.position.z - z) < h.size.z * 0.5f + 6)
      return false;
  for (const PoseDef& p : level->cameraTour)
    if (near(p, 6)) return false;
  return true;
}

// Trees off the road, away from what the level placed, inside the world's edge; the
// same terrain always grows the same forest. Free driving goes anywhere, so its world
// keeps to the trees its own scenery places.
SceneObject& forest(engine::Engine& e, const TerrainDef& t, const LevelDef* level) {
  SceneObject& group = e.world().createObject("Forest");
  if (!level) return group;
  uint32_t seed = t.seed * 2654435761u + 97u;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) * (1.0f / 16777216.0f);
  };
  const float half = insideBoundsHalfSize(t) - 6;
  int planted = 0;
  for (int attempt = 0; attempt < ForestTrees * 20 && planted < ForestTrees; ++attempt) {
    const float x = (next() * 2 - 1) * half, z = (next() * 2 - 1) * half;
    const float scale = 0.8f + next() * 0.7f;
    if (!t.track.empty() && distanceToTrack(t, x, z) < t.trackWidth * 0.5f + ClearOfTrackM) continue;
    if (!clearOf(level, x, z)) continue;
    SceneObject& tree = e.world().createObject(fmt::format("ForestTree{:02}", planted++), &group);
    tree.transform().setPosition({x, terrainHeight(t, x, z), z});
    tree.transform().setLocalScale({scale, scale, scale});
    tree.setStatic(true);
    models::tree(e, tree);
    tree.addComponent<engine::BoxCollider>(Vec3{0.6f, 3, 0.6f}).setCenter({0, 1.5f, 0});
  }
  return group;
}

// [Section] Weather effects

// An effect in a box around the camera that draws the screen.
struct WeatherEffect {
  engine::EmitterSetup emitter;
  Vec3 velocity;
  Vec3 halfExtents;
  float heightAbove;
  float budgetShare;
  float clearRadius = 0;
};

const WeatherEffect Rain{
    {"Rain",
     {.startColor = {0.80f, 0.86f, 0.94f, 0.7f},
      .endColor = {0.80f, 0.86f, 0.94f, 0.6f},
      .startSize = 0.06f,
      .endSize = 0.06f,
      .lifetimeSec = 1.2f,
      .lifetimeJitter = 0.2f,
      .speedJitter = 0.6f,
      .sizeJitter = 0.2f,
      .drag = 0,
      .aspect = 14,
      .facing = engine::ParticleFacing::Streak}},
    {0.8f, -14, 0.4f},
    {14, 6, 14},
    6,
    0.35f,
    // Not right at the lens, where one drop would streak across the whole screen.
    3};

const WeatherEffect Snowfall{{"Snowfall",
                              {.startColor = {0.97f, 0.98f, 1.0f, 0.9f},
                               .endColor = {0.97f, 0.98f, 1.0f, 0.6f},
                               .startSize = 0.22f,
                               .endSize = 0.22f,
                               .lifetimeSec = 6,
                               .lifetimeJitter = 0.3f,
                               .speedJitter = 0.5f,
                               .sizeJitter = 0.35f,
                               .drag = 0}},
                             {0.3f, -1.6f, 0.2f},
                             {16, 5, 16},
                             4,
                             0.25f};

// Thin, and thinning out as it grows, so the puffs read as haze rather than blots.
const WeatherEffect DustStorm{{"DustStorm",
                               {.startColor = {0.76f, 0.62f, 0.44f, 0.3f},
                                .endColor = {0.70f, 0.56f, 0.40f, 0},
                                .startSize = 5,
                                .endSize = 9,
                                .lifetimeSec = 5,
                                .lifetimeJitter = 0.3f,
                                .speedJitter = 1.5f,
                                .sizeJitter = 0.4f,
                                .drag = 0}},
                              {7, 0.3f, 2},
                              {30, 4, 30},
                              1,
                              0.12f};

SceneObject& effect(engine::Engine& e, const WeatherEffect& w) {
  SceneObject& o = engine::createEmitter(e.world(), w.emitter).object();
  auto& volume = o.addComponent<engine::ParticleVolume>();
  volume.velocity = w.velocity;
  volume.halfExtents = w.halfExtents;
  volume.heightAboveCamera = w.heightAbove;
  volume.budgetShare = w.budgetShare;
  volume.clearRadius = w.clearRadius;
  o.setActive(false);
  return o;
}

// [Section] Planted trees

engine::Template plantedTree() {
  return engine::Template{"PlantedTree", [](engine::Engine& e, SceneObject* parent) -> SceneObject& {
                            SceneObject& tree = e.world().createObject("PlantedTree", parent);
                            models::tree(e, tree);
                            tree.addComponent<engine::BoxCollider>(Vec3{0.6f, 3, 0.6f}).setCenter({0, 1.5f, 0});
                            return tree;
                          }};
}

void treeSpawns(engine::Engine& e, const WorldDressing& in) {
  if (!in.level || in.level->treeSpawns.empty()) return;
  SceneObject& spawner = e.world().createObject("TreeSpawns");
  auto& trees = spawner.addComponent<TreeSetting>();
  trees.ModelTemplate = plantedTree();
  for (size_t i = 0; i < in.level->treeSpawns.size(); ++i) {
    const PoseDef& p = in.level->treeSpawns[i];
    SceneObject& point = e.world().createObject(fmt::format("TreeSpawn{:02}", i), &spawner);
    point.transform().setPosition(groundedPosition(*in.terrain, p.position));
    point.transform().setEulerAngles(p.rotation);
    trees.TreesTransform.push_back(&point);
  }
}

// [Section] Water

// Every water surface keeps out of the reflections. The surfaces share one material and
// the mirrors share one texture, so a second mirror would only draw the same picture
// again: the largest surface carries the scene's one mirror.
void mirrors(engine::Engine& e, const std::vector<SceneObject*>& roots) {
  engine::MeshRenderer* largest = nullptr;
  float largestArea = 0;
  for (SceneObject* root : roots) {
    if (!root) continue;
    for (engine::MeshRenderer* r : root->getComponentsInChildren<engine::MeshRenderer>(true)) {
      engine::Material* m = r->material.get();
      if (!m || !m->shader() || m->shader()->name() != "Water" || !r->mesh) continue;
      r->object().setLayer(MirrorReflection::HiddenLayer);
      const Vec3 size = (r->mesh->bounds.max - r->mesh->bounds.min) * r->object().transform().lossyScale();
      const float area = std::abs(size.x * size.z);
      if (!largest || area > largestArea) {
        largest = r;
        largestArea = area;
      }
    }
  }
  if (!largest || largest->object().getComponent<MirrorReflection>()) return;
  auto& mirror = largest->object().addComponent<MirrorReflection>();
  // See-through, so the shore shows under the shallows and the edge fades.
  mirror.alpha = WaterOpacity;
  // The reflection is a second picture of the world every frame: smaller below the
  // highest quality (the lowest draws none).
  if (engine::graphics(e).quality().level <= 1) mirror.m_TextureSize = 256;
}

}  // namespace

std::vector<engine::Ref<engine::Material>> environmentSkies(engine::Engine& e) {
  auto& g = engine::graphics(e);
  std::vector<engine::Ref<engine::Material>> out;
  for (const SkyLook& look : Skies) {
    engine::Ref<engine::Material> sky = g.findMaterial(look.name);
    if (!sky) sky = g.createMaterial(look.name, "Sky");
    if (engine::Material* m = sky.get()) {
      engine::applyDefaultSky(*m);
      m->setColor("_SkyColor", look.zenith);
      m->setColor("_HorizonColor", look.horizon);
      m->setColor("_GroundColor", look.ground);
    }
    out.push_back(sky);
  }
  return out;
}

void dressWorld(engine::Engine& e, const WorldDressing& in) {
  if (!in.terrain) return;
  auto& g = engine::graphics(e);
  g.environment().fog.matchSky = true;
  g.environment().fog.density = WeatherFogDensity;

  SceneObject& world = e.world().createObject("World");
  auto& season = world.addComponent<EnvironmentSetting>();
  seasons(e, season, in);
  season.trees = &forest(e, *in.terrain, in.level);
  season.snowParticles = &effect(e, Snowfall);

  auto& weather = world.addComponent<WeatherSettings>();
  weather.skybox = environmentSkies(e);
  weather.RainingParticles = &effect(e, Rain);
  weather.Duststrom = &effect(e, DustStorm);

  treeSpawns(e, in);
  mirrors(e, in.roots);
}

}  // namespace offroad
