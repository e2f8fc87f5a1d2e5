#include "content/levels/terrain_chunks.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "content/levels/terrain_look.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace offroad {

namespace {

// The coarse copies and the metres from the camera at which each takes over, at a
// detail scale of 1 (the lower qualities scale these down, so the lowest coarsens
// soonest). The fog has thinned the ground out by then.
struct CoarseStep {
  int step;
  float distance;
};
constexpr CoarseStep CoarseSteps[] = {{2, 80}, {4, 180}};

}  // namespace

FarDetail& addTerrainChunks(engine::Engine& e, engine::SceneObject& ground, const TerrainDef& def,
                            const engine::HeightField& field, const engine::Ref<engine::Material>& material) {
  auto& detail = ground.addComponent<FarDetail>();
  const int cellsX = field.columns - 1, cellsZ = field.rows - 1;
  for (int z0 = 0, row = 0; z0 < cellsZ; z0 += TerrainChunkCells, ++row)
    for (int x0 = 0, column = 0; x0 < cellsX; x0 += TerrainChunkCells, ++column) {
      engine::TerrainMeshOptions part;
      part.x0 = x0;
      part.z0 = z0;
      part.cellsX = std::min(TerrainChunkCells, cellsX - x0);
      part.cellsZ = std::min(TerrainChunkCells, cellsZ - z0);
      engine::SceneObject& chunk = e.world().createObject(fmt::format("Chunk{}_{}", column, row), &ground);
      chunk.setStatic(true);
      auto& r = chunk.addComponent<engine::MeshRenderer>();
      r.mesh = terrainMesh(def, field, part);
      r.material = material;
      r.castShadows = false;
      std::vector<engine::MeshRenderer::Lod> lods;
      for (const CoarseStep& s : CoarseSteps) {
        engine::TerrainMeshOptions coarse = part;
        coarse.step = s.step;
        coarse.fineEdges = true;
        lods.push_back({terrainMesh(def, field, coarse), s.distance});
      }
      detail.add(r, std::move(lods));
    }
  return detail;
}

}  // namespace offroad
