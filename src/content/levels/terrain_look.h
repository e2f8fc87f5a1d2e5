#pragma once
// The look of the ground: each season's set of ground textures in one terrain material,
// and the blend weights a terrain mesh carries in its vertex colours (the road band
// along the level's route, sand in the hollows, rock on the slopes, the season's
// ground everywhere else).

#include "content/levels/level_def.h"
#include "platform/core/handle.h"
#include "platform/render/mesh.h"

namespace engine {
class Engine;
class Material;
}  // namespace engine

namespace offroad {

enum class GroundSeason {
  Green,   // grass, the look of the levels as built
  Winter,  // snow for the ground, frosted rock
  Desert,  // sand for the ground, warm rock
};

// The run-wide terrain material of a season ("GroundGreen", "GroundSnow",
// "GroundDesert"), made on first use.
engine::Ref<engine::Material> groundMaterial(engine::Engine& e, GroundSeason season);

// The level's height field as a mesh in field space (origin at the field's corner),
// its vertex colours set to the blend weights for the Terrain shader. `part` picks a
// rectangle of cells and a step; the UV tiling is the look's own.
engine::MeshPtr terrainMesh(const TerrainDef& def, const engine::HeightField& field,
                            engine::TerrainMeshOptions part = {});

// The weights at one place: r road, g sand, b rock (the rest is ground); their sum is
// at most 1. `height` in world units, `upness` the normal's y.
engine::Color groundWeights(const TerrainDef& def, float worldX, float worldZ, float height, float upness);

}  // namespace offroad
