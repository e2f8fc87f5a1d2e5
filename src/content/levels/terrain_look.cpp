#include "content/levels/terrain_look.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "content/levels/terrain_shape.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/texture_library.h"
#include "platform/scene/engine.h"

namespace offroad {

namespace {

struct SeasonLook {
  const char* material;
  const char* ground;
  const char* sand;
  engine::Color tint;
};

SeasonLook lookOf(GroundSeason season) {
  switch (season) {
    case GroundSeason::Winter: return {"GroundSnow", "ground_snow", "ground_dirt", {0.97f, 0.98f, 1.0f, 1}};
    case GroundSeason::Desert: return {"GroundDesert", "ground_sand", "ground_sand", {1.0f, 0.96f, 0.9f, 1}};
    case GroundSeason::Green: break;
  }
  return {"GroundGreen", "ground_grass", "ground_sand", {1, 1, 1, 1}};
}

float lattice(int x, int z) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Smooth value noise over a lattice `cell` metres wide, 0..1.
float valueNoise(float x, float z, float cell) {
  x /= cell;
  z /= cell;
  const int ix = static_cast<int>(std::floor(x)), iz = static_cast<int>(std::floor(z));
  const float fx = engine::smoothStep01(x - static_cast<float>(ix)), fz = engine::smoothStep01(z - static_cast<float>(iz));
  const float a = engine::lerp(lattice(ix, iz), lattice(ix + 1, iz), fx);
  const float b = engine::lerp(lattice(ix, iz + 1), lattice(ix + 1, iz + 1), fx);
  return engine::lerp(a, b, fz);
}

}  // namespace

engine::Ref<engine::Material> groundMaterial(engine::Engine& e, GroundSeason season) {
  const SeasonLook look = lookOf(season);
  auto& g = engine::graphics(e);
  if (engine::Material* found = g.findMaterial(look.material)) return found;
  engine::Ref<engine::Material> m = g.createMaterial(look.material, "Terrain");
  if (engine::Material* mat = m.get()) {
    engine::TextureLibrary& t = engine::textures(e);
    // With each texture its average colour, which the lower qualities draw instead of it.
    auto layer = [&](const char* texture, const std::string& name) {
      engine::Ref<engine::ImageTexture> image = t.get(name);
      if (engine::ImageTexture* i = image.get()) mat->setColor(std::string(texture) + "Average", i->average());
      mat->setTexture(std::string(texture) + "Tex", image);
    };
    layer("_Ground", look.ground);
    layer("_Dirt", "ground_dirt");
    layer("_Rock", "ground_rock");
    layer("_Sand", look.sand);
    mat->setTexture("_DetailTex", t.get("ground_detail"));
    mat->setMainColor(look.tint);
    mat->setFloat("_Tiling", 7);
    mat->setFloat("_DetailDistance", 28);
  }
  return m;
}

namespace {

// `d`: the distance to the track's centre line.
engine::Color weightsAt(const TerrainDef& def, float d, float height, float upness) {
  // Rock from about 33 degrees on, fully by 45.
  const float rock = engine::smoothStep01(std::clamp((0.84f - upness) / (0.84f - 0.7f), 0.0f, 1.0f));
  // The road band: solid over the middle of the flattened strip, fading at its edges.
  const float w = def.trackWidth;
  const float road = 1 - engine::smoothStep01(std::clamp((d - w * 0.28f) / (w * 0.22f), 0.0f, 1.0f));
  // Sand in the hollows, below a third of the noise's depth.
  const float low = -def.heightScale * 0.3f;
  const float sand = engine::smoothStep01(std::clamp((low - height) / (def.heightScale * 0.2f + 0.01f), 0.0f, 1.0f));
  const float r = road * (1 - rock);
  const float b = rock;
  const float g = sand * (1 - r - b);
  return {r, std::max(g, 0.0f), b, 1};
}

// A coarse copy's long triangles span from the road's flat bed up the banks beside
// it, and would rise through the road laid on the fine ground. Its inner vertices near
// the road sink to the lowest ground within a step of them, so those triangles pass
// under the road; the edge vertices stay where they are, to meet the neighbours.
void sinkBesideTheRoad(const TerrainDef& def, const engine::HeightField& field, const engine::TerrainMeshOptions& part,
                       const TrackCurve& track, engine::Mesh& mesh) {
  const float half = terrainHalfSize(def);
  const int step = part.step;
  // Every corner of a coarse cell the road crosses: across the cell's diagonal.
  const float reach = roadHalfWidth(def) + 1.5f * static_cast<float>(step) * field.cellSize;
  const int x1 = part.cellsX < 0 ? field.columns - 1 : std::min(part.x0 + part.cellsX, field.columns - 1);
  const int z1 = part.cellsZ < 0 ? field.rows - 1 : std::min(part.z0 + part.cellsZ, field.rows - 1);
  for (engine::Vec3& p : mesh.positions) {
    const int gx = static_cast<int>(std::lround(p.x / field.cellSize));
    const int gz = static_cast<int>(std::lround(p.z / field.cellSize));
    if (gx <= part.x0 || gz <= part.z0 || gx >= x1 || gz >= z1) continue;
    if (track.nearest({p.x - half, p.z - half}).distance > reach) continue;
    for (int dz = -step; dz <= step; ++dz)
      for (int dx = -step; dx <= step; ++dx) p.y = std::min(p.y, field.at(gx + dx, gz + dz));
  }
  mesh.recalculateBounds();
}

}  // namespace

engine::Color groundWeights(const TerrainDef& def, float x, float z, float height, float upness) {
  return weightsAt(def, distanceToTrack(def, x, z), height, upness);
}

engine::MeshPtr terrainMesh(const TerrainDef& def, const engine::HeightField& field, engine::TerrainMeshOptions part) {
  engine::TerrainPalette palette;
  part.uvTile = 6;
  engine::MeshPtr base = engine::makeTerrainMesh(field, palette, part);
  auto mesh = std::make_shared<engine::Mesh>(*base);
  const float half = terrainHalfSize(def);
  mesh->colors.resize(mesh->positions.size());
  const TrackCurve track(def.track);
  for (size_t i = 0; i < mesh->positions.size(); ++i) {
    const engine::Vec3 p = mesh->positions[i];
    const float up = i < mesh->normals.size() ? mesh->normals[i].y : 1.0f;
    engine::Color c = weightsAt(def, track.nearest({p.x - half, p.z - half}).distance, p.y, up);
    // Broad light and dark patches, so the tiling of the textures does not show far
    // away; carried in alpha, it costs the shader no texture read.
    c.a = valueNoise(p.x, p.z, 23) * 0.65f + valueNoise(p.x + 71, p.z - 13, 9) * 0.35f;
    mesh->colors[i] = c;
  }
  if (part.step > 1) sinkBesideTheRoad(def, field, part, track, *mesh);
  return mesh;
}

}  // namespace offroad
