#include "content/levels/terrain_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace offroad {

namespace {

constexpr float PadRadius = 14;   // flat within this distance of the origin
constexpr float PadBlend = 16;    // then back to full noise over this much
constexpr float RimStart = 0.40f; // fraction of the side where the rim begins
constexpr float RimHeight = 18;

// A lake's bed is carved to about this many times the depth the water had over the
// uncarved ground, so the bowl deepens from the shore as the land falls away, never
// deeper than LakeMaxDepth (inside the water's volume, which reaches 1.5 m down); its
// carving fades out over LakeEdgeRun inside the footprint's edges.
constexpr float LakeDeepening = 6;
constexpr float LakeMaxDepth = 1.3f;
constexpr float LakeEdgeRun = 8;

// Corners of the route become arcs of at most this radius, each using at most half of
// the straight on either side (all of a first or last straight), in steps of a few
// degrees so the road's edges stay smooth.
constexpr float MaxCornerRadius = 12;
constexpr float ArcStepDeg = 6;
constexpr float MinCornerDeg = 2;

uint32_t hash(int32_t x, int32_t z, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u;
  h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<uint32_t>(z) * 0xC2B2AE3Du;
  h *= 0x27D4EB2Fu;
  h ^= h >> 15;
  h *= 0x165667B1u;
  h ^= h >> 13;
  return h;
}

// Lattice value in [-1, 1].
float lattice(int32_t x, int32_t z, uint32_t seed) {
  return static_cast<float>(hash(x, z, seed) & 0xFFFFFFu) / static_cast<float>(0xFFFFFF) * 2.0f - 1.0f;
}

float fade(float t) { return t * t * (3 - 2 * t); }

float valueNoise(float x, float z, uint32_t seed) {
  float fx = std::floor(x), fz = std::floor(z);
  auto ix = static_cast<int32_t>(fx), iz = static_cast<int32_t>(fz);
  float tx = fade(x - fx), tz = fade(z - fz);
  float a = lattice(ix, iz, seed), b = lattice(ix + 1, iz, seed);
  float c = lattice(ix, iz + 1, seed), d = lattice(ix + 1, iz + 1, seed);
  return engine::lerp(engine::lerp(a, b, tx), engine::lerp(c, d, tx), tz);
}

// Sum of octaves, each twice the frequency and half the weight of the one before. Ridged:
// each octave folded about zero, so its zero crossings become sharp crests, in [-1, 1].
float fractalNoise(const TerrainDef& t, float x, float z, int octaves, bool ridged) {
  float sum = 0, weight = 1, freq = t.frequency, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    float n = valueNoise(x * freq, z * freq, t.seed + static_cast<uint32_t>(o) * 101u);
    if (ridged) {
      const float r = 1 - std::abs(n);
      n = r * r * 2 - 1;
    }
    sum += weight * n;
    norm += weight;
    weight *= 0.5f;
    freq *= 2;
  }
  return norm > 0 ? sum / norm : 0;
}

float smoothBand(float edge0, float edge1, float v) {
  if (edge1 <= edge0) return v < edge0 ? 0.0f : 1.0f;
  return engine::smoothStep01((v - edge0) / (edge1 - edge0));
}

engine::Vec2 rotated(engine::Vec2 v, float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float cross2(engine::Vec2 a, engine::Vec2 b) { return a.x * b.y - a.y * b.x; }

// Where segments ab and cd cross, if they do.
std::optional<engine::Vec2> crossing(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Vec2 d) {
  const engine::Vec2 r = b - a, s = d - c;
  const float denom = cross2(r, s);
  if (std::abs(denom) < 1e-9f) return std::nullopt;
  const float t = cross2(c - a, s) / denom;
  const float u = cross2(c - a, r) / denom;
  if (t < 0 || t > 1 || u < 0 || u > 1) return std::nullopt;
  return a + r * t;
}

}  // namespace

TrackCurve::TrackCurve(const std::vector<engine::Vec2>& route) {
  const size_t n = route.size();
  if (n == 0) return;
  m_points.push_back(route[0]);
  for (size_t i = 1; i + 1 < n; ++i) {
    const engine::Vec2 in = route[i] - route[i - 1], out = route[i + 1] - route[i];
    const float lenIn = glm::length(in), lenOut = glm::length(out);
    if (lenIn < 1e-4f || lenOut < 1e-4f) continue;
    const engine::Vec2 u0 = in / lenIn, u1 = out / lenOut;
    const float turn = std::acos(std::clamp(glm::dot(u0, u1), -1.0f, 1.0f));
    if (turn * engine::Rad2Deg < MinCornerDeg || turn > 3.1f) {
      m_points.push_back(route[i]);
      continue;
    }
    const float half = std::tan(turn * 0.5f);
    const float roomIn = lenIn * (i == 1 ? 0.9f : 0.5f), roomOut = lenOut * (i + 2 == n ? 0.9f : 0.5f);
    const float tangent = std::min({MaxCornerRadius * half, roomIn, roomOut});
    const float radius = tangent / half;
    const float side = cross2(u0, u1) > 0 ? 1.0f : -1.0f;
    const engine::Vec2 start = route[i] - u0 * tangent;
    const engine::Vec2 centre = start + engine::Vec2{-u0.y, u0.x} * (side * radius);
    const int steps = std::max(2, static_cast<int>(std::ceil(turn * engine::Rad2Deg / ArcStepDeg)));
    for (int k = 0; k <= steps; ++k)
      m_points.push_back(centre + rotated(start - centre, side * turn * static_cast<float>(k) / static_cast<float>(steps)));
  }
  if (n > 1) m_points.push_back(route[n - 1]);
  m_along.resize(m_points.size());
  for (size_t i = 1; i < m_points.size(); ++i) m_along[i] = m_along[i - 1] + glm::length(m_points[i] - m_points[i - 1]);
}

TrackCurve::Nearest TrackCurve::nearest(engine::Vec2 p) const {
  Nearest best;
  best.distance = std::numeric_limits<float>::max();
  if (m_points.empty()) return best;
  if (m_points.size() == 1) return {m_points[0], glm::length(p - m_points[0]), 0};
  for (size_t i = 0; i + 1 < m_points.size(); ++i) {
    const engine::Vec2 a = m_points[i], ab = m_points[i + 1] - a;
    const float len2 = glm::dot(ab, ab);
    const float u = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const engine::Vec2 q = a + ab * u;
    const float d = glm::length(p - q);
    if (d < best.distance) best = {q, d, m_along[i] + (m_along[i + 1] - m_along[i]) * u};
  }
  return best;
}

engine::Vec2 TrackCurve::pointAt(float along) const {
  if (m_points.empty()) return {0, 0};
  if (along <= 0 || m_points.size() == 1) return m_points.front();
  auto it = std::upper_bound(m_along.begin(), m_along.end(), along);
  if (it == m_along.end()) return m_points.back();
  const size_t i = static_cast<size_t>(it - m_along.begin()) - 1;
  const float span = m_along[i + 1] - m_along[i];
  return glm::mix(m_points[i], m_points[i + 1], span > 0 ? (along - m_along[i]) / span : 0.0f);
}

engine::Vec2 TrackCurve::directionAt(float along) const {
  if (m_points.size() < 2) return {0, 1};
  auto it = std::upper_bound(m_along.begin(), m_along.end(), along);
  size_t i = it == m_along.begin() ? 0 : static_cast<size_t>(it - m_along.begin()) - 1;
  i = std::min(i, m_points.size() - 2);
  const engine::Vec2 d = m_points[i + 1] - m_points[i];
  const float len = glm::length(d);
  return len > 0 ? d / len : engine::Vec2{0, 1};
}

TerrainShape::TerrainShape(const TerrainDef& terrain) : m_def(terrain), m_track(terrain.track) {
  for (const RiverDef& river : terrain.rivers) {
    m_rivers.emplace_back(river.path);
    const TrackCurve& course = m_rivers.back();
    std::optional<engine::Vec2> at;
    const auto& a = course.points();
    const auto& b = m_track.points();
    for (size_t i = 0; !at && i + 1 < a.size(); ++i)
      for (size_t j = 0; !at && j + 1 < b.size(); ++j) at = crossing(a[i], a[i + 1], b[j], b[j + 1]);
    m_crossing.push_back(at);
    // The surface lies below the road where the river crosses it, so the road dips
    // into a ford; a river away from the road lies below the land at its source.
    float surface = 0;
    if (at) {
      surface = roadLevel(m_track.nearest(*at).point) - terrain.trackDepth - river.bank;
    } else if (!a.empty()) {
      surface = land(a[0].x, a[0].y) - river.bank;
    }
    m_riverSurface.push_back(surface);
  }
  for (const LakeDef& lake : terrain.lakes)
    m_lakeSurface.push_back(layoutHeight(lake.center.x, lake.center.y) + lake.aboveGround);
}

float TerrainShape::land(float x, float z) const {
  const TerrainDef& t = m_def;
  float h = fractalNoise(t, x, z, std::max(1, t.octaves), t.ridged) * t.heightScale;
  h += t.tilt.x * x + t.tilt.y * z;
  for (const HillDef& hill : t.hills) {
    const float d = glm::length(engine::Vec2{x, z} - hill.center);
    h += hill.height * (1 - smoothBand(0, std::max(hill.radius, 0.01f), d));
  }
  return h;
}

float TerrainShape::roadLevel(engine::Vec2 p) const {
  const TerrainDef& t = m_def;
  // The road follows only the broad shape of the land: gentle grades, no bumps.
  float h = fractalNoise(t, p.x, p.y, 1, false) * 0.6f * t.heightScale;
  h += t.tilt.x * p.x + t.tilt.y * p.y;
  for (const HillDef& hill : t.hills) {
    const float d = glm::length(p - hill.center);
    h += hill.height * (1 - smoothBand(0, std::max(hill.radius, 0.01f), d));
  }
  return h;
}

float TerrainShape::layoutHeight(float x, float z) const {
  const TerrainDef& t = m_def;
  const float half = terrainHalfSize(t);
  x = std::clamp(x, -half, half);
  z = std::clamp(z, -half, half);

  float h = land(x, z);
  const float halfWidth = t.trackWidth * 0.5f;
  const float bed = std::min(roadBedHalfWidth(t), halfWidth);
  float onRoad = 0;  // 1 on the road bed, 0 away from the track
  if (!m_track.empty()) {
    const TrackCurve::Nearest near = m_track.nearest({x, z});
    const float d = near.distance;
    // Level across the road itself; the shoulders keep `trackFlatness` of the road's
    // grade and fade back into the land beyond the band.
    const float shoulder =
        engine::lerp(1.0f, std::clamp(t.trackFlatness, 0.0f, 1.0f), smoothBand(bed, halfWidth * 1.6f, d));
    const float w = shoulder * (1 - smoothBand(bed, halfWidth * 2.5f, d));
    h = engine::lerp(h, roadLevel(near.point), w);
    h -= t.trackDepth * (1 - smoothBand(halfWidth, halfWidth + std::max(t.wallWidth, 0.5f), d));
    onRoad = 1 - smoothBand(bed, halfWidth, d);
  }

  for (size_t i = 0; i < m_rivers.size(); ++i) {
    const RiverDef& river = t.rivers[i];
    const float halfBed = river.width * 0.5f;
    const float d = m_rivers[i].nearest({x, z}).distance;
    if (d >= halfBed + RiverBankRun) continue;
    const float depth = engine::lerp(river.depth, river.fordDepth, onRoad);
    const float carved = engine::lerp(m_riverSurface[i] - depth, h, smoothBand(halfBed, halfBed + RiverBankRun, d));
    h = std::min(h, carved);
  }

  const float r = std::sqrt(x * x + z * z);
  h *= smoothBand(PadRadius, PadRadius + PadBlend, r);

  const float edge = std::max(std::abs(x), std::abs(z)) / std::max(half, 1e-3f);
  h += RimHeight * smoothBand(RimStart * 2, 1.0f, edge);
  return h;
}

float TerrainShape::height(float x, float z) const {
  const float h = layoutHeight(x, z);
  if (m_def.lakes.empty()) return h;
  const float half = terrainHalfSize(m_def);
  x = std::clamp(x, -half, half);
  z = std::clamp(z, -half, half);
  const float track = m_track.empty() ? std::numeric_limits<float>::max() : m_track.nearest({x, z}).distance;
  return carveLakes(x, z, h, track);
}

float TerrainShape::carveLakes(float x, float z, float h, float trackDistance) const {
  const TerrainDef& t = m_def;
  // The road bed keeps its height: a causeway between two lakes stays where it is.
  const float offRoad = smoothBand(roadBedHalfWidth(t), t.trackWidth * 0.5f, trackDistance);
  if (offRoad <= 0) return h;
  for (size_t i = 0; i < t.lakes.size(); ++i) {
    const LakeDef& lake = t.lakes[i];
    const float depth = m_lakeSurface[i] - h;
    if (depth <= 0) continue;  // dry land, the shore included, stays as it is
    const float yaw = glm::radians(lake.yawDeg);
    const float dx = x - lake.center.x, dz = z - lake.center.y;
    const float lx = dx * std::cos(yaw) - dz * std::sin(yaw);
    const float lz = dx * std::sin(yaw) + dz * std::cos(yaw);
    const float inX = lake.halfSize.x - std::abs(lx), inZ = lake.halfSize.y - std::abs(lz);
    if (inX <= 0 || inZ <= 0) continue;
    const float edge = smoothBand(0, std::min(LakeEdgeRun, lake.halfSize.x), inX) *
                       smoothBand(0, std::min(LakeEdgeRun, lake.halfSize.y), inZ);
    // Grows with the water's own depth and levels off smoothly at the deepest.
    const float carved = std::max(depth, LakeMaxDepth * std::tanh(LakeDeepening * depth / LakeMaxDepth));
    h = m_lakeSurface[i] - engine::lerp(depth, carved, edge * offRoad);
  }
  return h;
}

float distanceToTrack(const TerrainDef& t, float x, float z) { return TrackCurve(t.track).nearest({x, z}).distance; }

float terrainHeight(const TerrainDef& t, float x, float z) { return TerrainShape(t).height(x, z); }

std::vector<float> terrainHeights(const TerrainDef& t) {
  const TerrainShape shape(t);
  int n = std::max(2, t.resolution);
  std::vector<float> out(static_cast<size_t>(n) * static_cast<size_t>(n));
  float half = terrainHalfSize(t);
  float step = t.size / static_cast<float>(n - 1);
  for (int row = 0; row < n; ++row)
    for (int col = 0; col < n; ++col)
      out[static_cast<size_t>(row) * static_cast<size_t>(n) + static_cast<size_t>(col)] =
          shape.height(-half + static_cast<float>(col) * step, -half + static_cast<float>(row) * step);
  return out;
}

engine::Vec3 groundedPosition(const TerrainDef& t, const engine::Vec3& p) {
  return {p.x, TerrainShape(t).layoutHeight(p.x, p.z) + p.y, p.z};
}

}  // namespace offroad
