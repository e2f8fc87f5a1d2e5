#pragma once
// The ground drawn in chunks: a grid of pieces of the height field, each with its own
// renderer and tight box, so every camera (the chase camera, the lake's mirror) leaves
// out the chunks it does not see. Below the top quality a chunk far from the camera
// draws a coarser copy of itself, whose edges keep every vertex of the field, so it
// meets its neighbours at any detail without a crack; the top quality draws every cell.

#include <vector>

#include "content/levels/level_def.h"
#include "platform/core/handle.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/component.h"

namespace engine {
class Engine;
class Material;
class SceneObject;
}  // namespace engine

namespace offroad {

// Cells along a side of one chunk.
inline constexpr int TerrainChunkCells = 24;

// Switches the chunks' coarse copies in below the top quality level and out at it,
// whenever the level in force changes.
class TerrainDetail : public engine::Component {
  ENGINE_COMPONENT(TerrainDetail)
 public:
  struct Chunk {
    engine::Ref<engine::MeshRenderer> renderer;
    std::vector<engine::MeshRenderer::Lod> lods;  // drawn below the top quality
  };
  std::vector<Chunk> chunks;

  // Puts the copies in or takes them out for `qualityLevel` now.
  void apply(int qualityLevel);

 protected:
  void onUpdate() noexcept override;

 private:
  int m_applied = -1;
};

// The ground of `def` as chunks of TerrainChunkCells a side under `ground` (which
// stands at the field's corner): children "Chunk<column>_<row>" with renderers of
// `material`, and the TerrainDetail on `ground` that picks their detail.
TerrainDetail& addTerrainChunks(engine::Engine& e, engine::SceneObject& ground, const TerrainDef& def,
                                const engine::HeightField& field, const engine::Ref<engine::Material>& material);

}  // namespace offroad
