#pragma once
// The ground of a level: fractal value noise (rolling or ridged) with a tilt and
// hills, shaped for driving. A road bed runs along the level's route: level across
// the road, its shoulders smoothed, sunk into a canyon or raised onto a ridge as the
// level asks; rivers cut across the land with a shallow ford where they meet the
// road; lake beds are carved into bowls under their water. A pad around the origin is
// flat (vehicles are built there before the level places them) and a rim of hills
// keeps vehicles off the edge of the world.
//
// The route's corners are rounded into arcs, so the road curves instead of kinking;
// everything that follows the track (the road bed, the road's mesh, the ground's road
// band, the route-following driver) follows that curve.

#include <optional>
#include <vector>

#include "content/levels/level_def.h"

namespace offroad {

// The track's centre line: the route with its corners rounded, as a dense polyline.
class TrackCurve {
 public:
  explicit TrackCurve(const std::vector<engine::Vec2>& route);

  const std::vector<engine::Vec2>& points() const noexcept { return m_points; }
  bool empty() const noexcept { return m_points.empty(); }
  float length() const noexcept { return m_along.empty() ? 0.0f : m_along.back(); }

  struct Nearest {
    engine::Vec2 point{0, 0};
    float distance = 0;  // from the query point
    float along = 0;     // from the curve's start to `point`
  };
  // The closest point of the curve; its distance is very large without a route.
  Nearest nearest(engine::Vec2 p) const;
  // The point `along` metres from the start (clamped to the curve), and the unit
  // direction of travel there.
  engine::Vec2 pointAt(float along) const;
  engine::Vec2 directionAt(float along) const;

 private:
  std::vector<engine::Vec2> m_points;
  std::vector<float> m_along;  // distance from the start to each point
};

// A terrain's shape, worked out once for many height queries.
class TerrainShape {
 public:
  explicit TerrainShape(const TerrainDef& terrain);

  float height(float x, float z) const;
  // The ground before lake beds are carved: what positions "above the ground" are
  // measured from, so a lake's surface and whatever stands in it keep their heights.
  float layoutHeight(float x, float z) const;
  const TrackCurve& track() const noexcept { return m_track; }
  // Height of the road's surface under (x, z), as it is before rivers cut it.
  float roadLevel(engine::Vec2 nearestOnTrack) const;
  // The water surface of river `i`.
  float riverSurface(size_t i) const { return m_riverSurface[i]; }
  // Where river `i` crosses the track, if it does.
  std::optional<engine::Vec2> riverCrossing(size_t i) const { return m_crossing[i]; }
  // The water surface of lake `i`.
  float lakeSurface(size_t i) const { return m_lakeSurface[i]; }

 private:
  float land(float x, float z) const;
  // `h`, the ground at (x, z), lowered where a lake's water stands over it.
  float carveLakes(float x, float z, float h, float trackDistance) const;
  const TerrainDef& m_def;
  TrackCurve m_track;
  std::vector<TrackCurve> m_rivers;
  std::vector<float> m_riverSurface;
  std::vector<std::optional<engine::Vec2>> m_crossing;
  std::vector<float> m_lakeSurface;
};

// Height of the ground at world (x, z); outside the square it is the edge's height.
float terrainHeight(const TerrainDef& terrain, float x, float z);

// `resolution` x `resolution` samples, row by row from -z to +z, each row from -x to +x.
std::vector<float> terrainHeights(const TerrainDef& terrain);

// Distance from (x, z) to the track's centre line; a very large value without a route.
float distanceToTrack(const TerrainDef& terrain, float x, float z);

// World position of a pose whose y is measured from the ground (as laid out: a lake's
// carved bed does not lower what is placed in the lake).
engine::Vec3 groundedPosition(const TerrainDef& terrain, const engine::Vec3& p);

// Half the side of the square: positions must lie within it.
inline float terrainHalfSize(const TerrainDef& terrain) { return terrain.size * 0.5f; }

// Half the width of the road laid along the track (the middle of the track band), and
// of the level bed it lies on.
inline float roadHalfWidth(const TerrainDef& terrain) { return terrain.trackWidth * 0.32f; }
inline float roadBedHalfWidth(const TerrainDef& terrain) { return roadHalfWidth(terrain) + 1.2f; }

// How far river banks run from the edge of the bed up to the land.
constexpr float RiverBankRun = 7.0f;

}  // namespace offroad
