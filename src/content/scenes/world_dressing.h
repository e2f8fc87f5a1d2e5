#pragma once
// The gameplay scene's world dressing: the season switch with its snow and desert
// materials, the forest it shows or hides, the weather switch with a sky per
// environment type, rain, snowfall and a dust storm, the trees a level plants at its
// spawn points, and the mirror on every water surface.

#include <vector>

#include "platform/core/handle.h"
#include "platform/render/material.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace offroad {

struct LevelDef;
struct TerrainDef;

struct WorldDressing {
  const TerrainDef* terrain = nullptr;  // the ground the scene stands on
  engine::SceneObject* ground = nullptr;     // its object, whose renderer takes the season's ground
  engine::SceneObject* road = nullptr;       // the road laid over it, if the terrain has a track
  const LevelDef* level = nullptr;           // the level played; null in free mode
  int environment = 0;                       // the environment type, which tints the ground
  engine::SceneObject* endStage = nullptr;   // the end-scene set's stage, dressed like the ground
  std::vector<engine::SceneObject*> roots;   // where the level's props are (content, walk, scenery)
};

// Fog density when a weather turns fog on, per metre.
inline constexpr float WeatherFogDensity = 0.014f;
// Opacity of lakes and rivers.
inline constexpr float WaterOpacity = 0.8f;

// Builds the dressing; the season and the weather apply at the scene's first frame.
void dressWorld(engine::Engine& engine, const WorldDressing& in);

// The sky material of each environment type, made on first use. Each call resets their
// colours: the weather changes them on the material itself, and a sky darkened by one
// run's dust storm must not carry into the next scene.
std::vector<engine::Ref<engine::Material>> environmentSkies(engine::Engine& engine);

}  // namespace offroad
