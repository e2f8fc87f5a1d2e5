#include "content/levels/world_bounds.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "content/levels/far_detail.h"
#include "content/levels/prop_models.h"
#include "content/levels/terrain_shape.h"
#include "gameplay/world/below_ground_recovery.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/height_field_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace offroad {

namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr float SegmentM = 10;      // one collider and its rocks
constexpr float BelowGroundM = 12;  // the collider reaches this far under the lowest ground
constexpr float AboveGroundM = 24;  // and this far over the highest: no launch clears it
const engine::Color CliffStone{0.46f, 0.44f, 0.41f, 1};
constexpr float RockDepthM = 6;     // a boulder's size across the wall
constexpr float RockTiltDeg = 4;    // boulders lean up to this much
constexpr float RockTurnDeg = 20;   // and turn up to this much from the wall's line, so
                                    // the row stays closed

// Faceted, like the rocks of the levels; one mesh for every boulder of the run.
const engine::MeshPtr& boulderMesh() {
  static const engine::MeshPtr mesh = engine::makeSphereMesh(0.5f, 7, 5);
  return mesh;
}

// Below the top quality, the boulders this far from the camera (at a detail scale of 1)
// draw with fewer facets: there they stand in the fog, most of the wall's row.
const engine::MeshPtr& farBoulderMesh() {
  static const engine::MeshPtr mesh = engine::makeSphereMesh(0.5f, 5, 4);
  return mesh;
}
constexpr float FarBoulderM = 110;

// A repeatable value in [0, 1) for rock `k` of segment `i`, so every run builds the
// same wall.
float jitter(int i, int k) {
  uint32_t h = static_cast<uint32_t>(i) * 0x9E3779B1u ^ static_cast<uint32_t>(k) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return static_cast<float>(h & 0xFFFFu) / 65536.0f;
}

// One side of the square: `along` runs the side, `out` points out of the world.
struct Side {
  const char* name;
  engine::Vec2 along;
  engine::Vec2 out;
};
constexpr Side Sides[] = {{"North", {1, 0}, {0, 1}},
                          {"East", {0, -1}, {1, 0}},
                          {"South", {-1, 0}, {0, -1}},
                          {"West", {0, 1}, {-1, 0}}};

void segment(engine::Engine& e, SceneObject& side, FarDetail& detail, const TerrainDef& t, const Side& s, float line,
             float from, float to, int index) {
  const float mid = (from + to) * 0.5f;
  const float length = to - from;
  const engine::Vec2 centre = s.along * mid + s.out * (line + BoundsThicknessM * 0.5f);
  float low = 1e9f, high = -1e9f;
  for (int k = 0; k <= 4; ++k) {
    const engine::Vec2 p = s.along * (from + length * static_cast<float>(k) / 4) + s.out * line;
    const float h = terrainHeight(t, p.x, p.y);
    low = std::min(low, h);
    high = std::max(high, h);
  }
  SceneObject& o = e.world().createObject(fmt::format("Wall{:02}", index), &side);
  o.setStatic(true);
  o.transform().setPosition({centre.x, 0, centre.y});
  // The box's long side along the wall: the sides running along x keep it, the others turn.
  const bool alongX = s.along.x != 0;
  const float bottom = low - BelowGroundM, top = high + AboveGroundM;
  // Each end reaches a thickness past the segment, so the corners close.
  const Vec3 size = alongX ? Vec3{length + 2 * BoundsThicknessM, top - bottom, BoundsThicknessM}
                           : Vec3{BoundsThicknessM, top - bottom, length + 2 * BoundsThicknessM};
  o.addComponent<engine::BoxCollider>(size).setCenter({0, (top + bottom) * 0.5f, 0});

  // Two or three weathered boulders per segment, sunk into the ground, tall enough to
  // read as a wall from the driver's seat. Each stands wholly behind the collider's inner
  // face: a boulder reaching in front of it would be solid to the eye only, and the chase
  // camera, kept out of colliders, would end up inside it.
  auto stone = models::material(e, "CliffStone", CliffStone);
  const int rocks = 2 + (jitter(index, 9) > 0.5f ? 1 : 0);
  for (int k = 0; k < rocks; ++k) {
    const float at = from + length * (static_cast<float>(k) + 0.5f) / static_cast<float>(rocks);
    const float height = 6 + 4 * jitter(index, k);
    const float width = length / static_cast<float>(rocks) * (1.5f + 0.4f * jitter(index, k + 3));
    const float tiltDeg = RockTiltDeg * (2 * jitter(index, k + 5) - 1);
    const float turnDeg = RockTurnDeg * (2 * jitter(index, k + 7) - 1);
    const float turn = glm::radians(turnDeg);
    // How far the turned boulder's footprint (an ellipse) reaches towards the world, and
    // how far its tilt leans its flank that way.
    const float halfAlong = width * 0.5f, halfOut = RockDepthM * 0.5f;
    const float reach = std::hypot(halfAlong * std::sin(turn), halfOut * std::cos(turn)) +
                        height * 0.5f * std::sin(glm::radians(std::abs(tiltDeg)));
    const engine::Vec2 p = s.along * at + s.out * (line + std::max(reach, BoundsThicknessM * 0.5f));
    const float ground = terrainHeight(t, p.x, p.y);
    const Vec3 local{p.x - centre.x, ground + height * 0.3f, p.y - centre.y};
    const Vec3 scale = alongX ? Vec3{width, height, RockDepthM} : Vec3{RockDepthM, height, width};
    SceneObject& rock =
        models::part(e, o, fmt::format("Rock{}", k), boulderMesh(), stone, local, scale, {tiltDeg, turnDeg, 0});
    auto* r = rock.getComponent<engine::MeshRenderer>();
    r->castShadows = false;
    detail.add(*r, {{farBoulderMesh(), FarBoulderM}});
  }
}

}  // namespace

float insideBoundsHalfSize(const TerrainDef& terrain) { return terrainHalfSize(terrain) - BoundsInsetM - BoundsThicknessM; }

SceneObject& buildWorldBounds(engine::Engine& e, const TerrainDef& t, engine::HeightFieldCollider& ground) {
  SceneObject& root = e.world().createObject("WorldBounds");
  auto& detail = root.addComponent<FarDetail>();
  const float line = insideBoundsHalfSize(t);
  const int count = std::max(1, static_cast<int>(std::ceil(2 * line / SegmentM)));
  const float step = 2 * line / static_cast<float>(count);
  int index = 0;
  for (const Side& s : Sides) {
    SceneObject& side = e.world().createObject(s.name, &root);
    for (int i = 0; i < count; ++i)
      segment(e, side, detail, t, s, line, -line + step * static_cast<float>(i),
              -line + step * static_cast<float>(i + 1), index++);
  }
  auto& guard = root.addComponent<BelowGroundRecovery>();
  guard.ground = &ground;
  guard.insideHalfSize = line;
  return root;
}

}  // namespace offroad
