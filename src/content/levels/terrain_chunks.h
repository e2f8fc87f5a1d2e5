#pragma once
// The ground drawn in chunks: a grid of pieces of the height field, each with its own
// renderer and tight box, so every camera (the chase camera, the lake's mirror) leaves
// out the chunks it does not see. Below the top quality a chunk far from the camera
// draws a coarser copy of itself, whose edges keep every vertex of the field, so it
// meets its neighbours at any detail without a crack; the top quality draws every cell.

#include "content/levels/far_detail.h"
#include "content/levels/level_def.h"
#include "platform/core/handle.h"
#include "platform/render/mesh.h"

namespace engine {
class Engine;
class Material;
class SceneObject;
}  // namespace engine

namespace offroad {

// Cells along a side of one chunk.
inline constexpr int TerrainChunkCells = 24;

// The ground of `def` as chunks of TerrainChunkCells a side under `ground` (which
// stands at the field's corner): children "Chunk<column>_<row>" with renderers of
// `material`, and the FarDetail on `ground` that gives them their coarse copies.
FarDetail& addTerrainChunks(engine::Engine& e, engine::SceneObject& ground, const TerrainDef& def,
                            const engine::HeightField& field, const engine::Ref<engine::Material>& material);

}  // namespace offroad
