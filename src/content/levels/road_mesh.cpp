#include "content/levels/road_mesh.h"

#include <algorithm>
#include <cmath>

#include "content/levels/terrain_shape.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/texture_library.h"
#include "platform/scene/engine.h"

namespace offroad {

namespace {

constexpr float StepAlong = 1.5f;   // metres between cross-sections
constexpr int Columns = 6;          // quads across the road
constexpr int FarColumns = 2;       // and across its copy for far away
constexpr float TileLength = 9.0f;  // metres of road per repeat of its texture
// Above the ground: the middle clears the ground's creases, the edges sit close so the
// strip shows no lip.
constexpr float LiftMiddle = 0.07f;
constexpr float LiftEdge = 0.03f;

engine::Vec2 rightOf(engine::Vec2 dir) { return {dir.y, -dir.x}; }

}  // namespace

float groundMeshHeight(const TerrainDef& def, const engine::HeightField& field, float x, float z) {
  const float half = terrainHalfSize(def);
  const float fx = (x + half) / field.cellSize, fz = (z + half) / field.cellSize;
  const int cx = std::clamp(static_cast<int>(std::floor(fx)), 0, std::max(field.columns - 2, 0));
  const int cz = std::clamp(static_cast<int>(std::floor(fz)), 0, std::max(field.rows - 2, 0));
  const float tx = std::clamp(fx - static_cast<float>(cx), 0.0f, 1.0f);
  const float tz = std::clamp(fz - static_cast<float>(cz), 0.0f, 1.0f);
  const float a = field.at(cx, cz), b = field.at(cx + 1, cz), c = field.at(cx + 1, cz + 1), d = field.at(cx, cz + 1);
  // Each cell is split along its diagonal from (x, z) to (x + 1, z + 1).
  if (tz > tx) return a + tx * (c - d) + tz * (d - a);
  return a + tx * (b - a) + tz * (c - b);
}

namespace {

// Cross-sections along the track, StepAlong metres apart or a little less.
int sectionCount(const TrackCurve& curve) {
  return std::max(2, static_cast<int>(std::ceil(curve.length() / StepAlong)) + 1);
}

// The strip with `columns` quads across, through every `every`-th of the cross-sections
// (and the last one).
std::shared_ptr<engine::Mesh> buildRoad(const TerrainDef& def, const engine::HeightField& field,
                                        const TrackCurve& curve, int columns, int every) {
  const float half = roadHalfWidth(def);
  const int sections = sectionCount(curve);
  const float step = curve.length() / static_cast<float>(sections - 1);
  std::vector<int> taken;
  for (int i = 0; i < sections - 1; i += every) taken.push_back(i);
  taken.push_back(sections - 1);

  auto m = std::make_shared<engine::Mesh>();
  m->name = "Road";
  for (int i : taken) {
    const float s = step * static_cast<float>(i);
    const engine::Vec2 c = curve.pointAt(s);
    // The heading over a short stretch: smooth where arcs meet straights.
    const engine::Vec2 ahead = curve.pointAt(s + StepAlong * 0.5f), behind = curve.pointAt(s - StepAlong * 0.5f);
    engine::Vec2 dir = ahead - behind;
    dir = glm::length(dir) > 1e-5f ? glm::normalize(dir) : curve.directionAt(s);
    // On the inside of a tight bend the edge may not reach past the bend's centre, or
    // the strip would fold over itself.
    const engine::Vec2 d0 = curve.directionAt(s - StepAlong), d1 = curve.directionAt(s + StepAlong);
    const float turn = std::atan2(d0.x * d1.y - d0.y * d1.x, glm::dot(d0, d1));
    const float radius = std::abs(turn) > 1e-4f ? 2 * StepAlong / std::abs(turn) : 1e9f;
    float leftHalf = half, rightHalf = half;
    if (turn > 0) leftHalf = std::min(half, radius * 0.85f);   // turning left
    if (turn < 0) rightHalf = std::min(half, radius * 0.85f);  // turning right
    const engine::Vec2 right = rightOf(dir);
    for (int k = 0; k <= columns; ++k) {
      const float u = static_cast<float>(k) / static_cast<float>(columns);
      const float offset = u < 0.5f ? -leftHalf * (1 - 2 * u) : rightHalf * (2 * u - 1);
      const engine::Vec2 p = c + right * offset;
      const float ground = groundMeshHeight(def, field, p.x, p.y);
      const bool edge = k == 0 || k == columns;
      m->positions.push_back({p.x, ground + (edge ? LiftEdge : LiftMiddle), p.y});
      m->uvs.push_back({u, s / TileLength});
    }
  }
  const auto n = static_cast<uint32_t>(columns + 1);
  for (uint32_t i = 0; i + 1 < static_cast<uint32_t>(taken.size()); ++i)
    for (uint32_t k = 0; k < static_cast<uint32_t>(columns); ++k) {
      // a, b across at this section; d, c at the next one (b and c to the right).
      const uint32_t a = i * n + k, b = a + 1, c = a + 1 + n, d = a + n;
      m->indices.insert(m->indices.end(), {a, d, c, a, c, b});
    }
  // The ground's triangles and the road's are split differently: where a crease of the
  // ground rises through a road triangle, lift that triangle clear of it.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < m->indices.size(); i += 3) {
      engine::Vec3& a = m->positions[m->indices[i]];
      engine::Vec3& b = m->positions[m->indices[i + 1]];
      engine::Vec3& c = m->positions[m->indices[i + 2]];
      float sag = 0;
      for (const engine::Vec3 q : {(a + b) * 0.5f, (b + c) * 0.5f, (a + c) * 0.5f, (a + b + c) / 3.0f})
        sag = std::max(sag, groundMeshHeight(def, field, q.x, q.z) + LiftEdge - q.y);
      for (engine::Vec3* v : {&a, &b, &c}) v->y += sag;
    }
  m->recalculateNormals();
  m->recalculateBounds();
  return m;
}

// Sections first..last (inclusive) of a strip with `across` vertices a section.
engine::MeshPtr slice(const engine::Mesh& road, size_t across, size_t first, size_t last) {
  auto piece = std::make_shared<engine::Mesh>();
  piece->name = road.name;
  const size_t v0 = first * across, v1 = (last + 1) * across, quadIndices = 6 * (across - 1);
  piece->positions.assign(road.positions.begin() + v0, road.positions.begin() + v1);
  piece->normals.assign(road.normals.begin() + v0, road.normals.begin() + v1);
  piece->uvs.assign(road.uvs.begin() + v0, road.uvs.begin() + v1);
  for (size_t i = first * quadIndices; i < last * quadIndices; ++i)
    piece->indices.push_back(road.indices[i] - static_cast<uint32_t>(v0));
  piece->recalculateBounds();
  return piece;
}

}  // namespace

engine::MeshPtr roadMesh(const TerrainDef& def, const engine::HeightField& field) {
  const TrackCurve curve(def.track);
  if (curve.points().size() < 2 || curve.length() < StepAlong) return nullptr;
  return buildRoad(def, field, curve, Columns, 1);
}

std::vector<RoadPiece> roadPieces(const TerrainDef& def, const engine::HeightField& field, float pieceLength) {
  std::vector<RoadPiece> out;
  const TrackCurve curve(def.track);
  if (curve.points().size() < 2 || curve.length() < StepAlong) return out;
  const auto road = buildRoad(def, field, curve, Columns, 1);
  const auto far = buildRoad(def, field, curve, FarColumns, 2);
  const size_t sections = static_cast<size_t>(sectionCount(curve));
  // Pieces start on even sections, which the far strip shares.
  size_t each = std::max<size_t>(1, static_cast<size_t>(std::lround(pieceLength / StepAlong)));
  each += each % 2;
  for (size_t first = 0; first + 1 < sections;) {
    size_t last = std::min(first + each, sections - 1);
    if (sections - 1 - last < each / 2) last = sections - 1;
    out.push_back({slice(*road, Columns + 1, first, last), slice(*far, FarColumns + 1, first / 2, (last + 1) / 2)});
    first = last;
  }
  return out;
}


engine::Ref<engine::Material> roadMaterial(engine::Engine& e, GroundSeason season) {
  const char* name = "Road";
  const char* texture = "road_gravel";
  switch (season) {
    case GroundSeason::Winter: name = "RoadSnow", texture = "road_snow"; break;
    case GroundSeason::Desert: name = "RoadDesert", texture = "road_sand"; break;
    case GroundSeason::Green: break;
  }
  auto& g = engine::graphics(e);
  if (engine::Material* found = g.findMaterial(name)) return found;
  engine::Ref<engine::Material> m = g.createMaterial(name, "Standard");
  if (engine::Material* mat = m.get()) {
    mat->setTexture("_MainTex", engine::textures(e).get(texture));
    mat->setMainColor({1, 1, 1, 1});
    mat->setFloat("_Smoothness", 0.1f);
  }
  return m;
}

}  // namespace offroad
