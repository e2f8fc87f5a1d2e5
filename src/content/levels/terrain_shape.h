#pragma once
// The ground of a level: fractal value noise shaped for driving. The track band
// along the level's route is smoothed, a pad around the origin is flat (vehicles
// are built there before the level places them) and a rim of hills keeps vehicles
// off the edge of the world.

#include <vector>

#include "content/levels/level_def.h"

namespace offroad {

// Height of the ground at world (x, z); outside the square it is the edge's height.
float terrainHeight(const TerrainDef& terrain, float x, float z);

// `resolution` x `resolution` samples, row by row from -z to +z, each row from -x to +x.
std::vector<float> terrainHeights(const TerrainDef& terrain);

// Distance from (x, z) to the route's polyline; a very large value without a route.
float distanceToTrack(const TerrainDef& terrain, float x, float z);

// World position of a pose whose y is measured from the ground.
engine::Vec3 groundedPosition(const TerrainDef& terrain, const engine::Vec3& p);

// Half the side of the square: positions must lie within it.
inline float terrainHalfSize(const TerrainDef& terrain) { return terrain.size * 0.5f; }

}  // namespace offroad
