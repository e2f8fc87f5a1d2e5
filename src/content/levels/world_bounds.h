#pragma once
// The edge of the playable world: a wall of rocks around the square of a level's (or
// the free-driving world's) terrain, solid for the vehicle and the walking character,
// a few metres inside the terrain's edge so the ground runs on under it. The guard
// that puts back whatever still falls below the ground is BelowGroundRecovery.

namespace engine {
class Engine;
class HeightFieldCollider;
class SceneObject;
}  // namespace engine

namespace offroad {

struct TerrainDef;

// How far inside the terrain's edge the wall stands, and how thick it is.
inline constexpr float BoundsInsetM = 4;
inline constexpr float BoundsThicknessM = 4;

// Half the side of the square inside the wall, centred on the origin.
float insideBoundsHalfSize(const TerrainDef& terrain);

// The wall around `terrain`, under a "WorldBounds" object; `ground` is the terrain's
// collider, which the guard against falls reads.
engine::SceneObject& buildWorldBounds(engine::Engine& engine, const TerrainDef& terrain,
                                      engine::HeightFieldCollider& ground);

}  // namespace offroad
