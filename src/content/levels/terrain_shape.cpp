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

// Sum of octaves, each twice the frequency and half the weight of the one before.
float fractalNoise(const TerrainDef& t, float x, float z, int octaves) {
  float sum = 0, weight = 1, freq = t.frequency, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += weight * valueNoise(x * freq, z * freq, t.seed + static_cast<uint32_t>(o) * 101u);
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

}  // namespace

float distanceToTrack(const TerrainDef& t, float x, float z) {
  if (t.track.empty()) return std::numeric_limits<float>::max();
  engine::Vec2 p{x, z};
  if (t.track.size() == 1) return glm::length(p - t.track[0]);
  float best = std::numeric_limits<float>::max();
  for (size_t i = 0; i + 1 < t.track.size(); ++i) {
    engine::Vec2 a = t.track[i], b = t.track[i + 1];
    engine::Vec2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float u = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    best = std::min(best, glm::length(p - (a + ab * u)));
  }
  return best;
}

float terrainHeight(const TerrainDef& t, float x, float z) {
  float half = terrainHalfSize(t);
  x = std::clamp(x, -half, half);
  z = std::clamp(z, -half, half);

  float rough = fractalNoise(t, x, z, std::max(1, t.octaves));
  // The track follows only the broad shape of the land: gentle grades, no bumps.
  float gentle = fractalNoise(t, x, z, 1) * 0.6f;
  float halfWidth = t.trackWidth * 0.5f;
  float onTrack = 1 - smoothBand(halfWidth, halfWidth * 2.5f, distanceToTrack(t, x, z));
  float shape = engine::lerp(rough, gentle, std::clamp(t.trackFlatness, 0.0f, 1.0f) * onTrack);
  float h = shape * t.heightScale;

  float r = std::sqrt(x * x + z * z);
  h *= smoothBand(PadRadius, PadRadius + PadBlend, r);

  float edge = std::max(std::abs(x), std::abs(z)) / std::max(half, 1e-3f);
  h += RimHeight * smoothBand(RimStart * 2, 1.0f, edge);
  return h;
}

std::vector<float> terrainHeights(const TerrainDef& t) {
  int n = std::max(2, t.resolution);
  std::vector<float> out(static_cast<size_t>(n) * static_cast<size_t>(n));
  float half = terrainHalfSize(t);
  float step = t.size / static_cast<float>(n - 1);
  for (int row = 0; row < n; ++row)
    for (int col = 0; col < n; ++col)
      out[static_cast<size_t>(row) * static_cast<size_t>(n) + static_cast<size_t>(col)] =
          terrainHeight(t, -half + static_cast<float>(col) * step, -half + static_cast<float>(row) * step);
  return out;
}

engine::Vec3 groundedPosition(const TerrainDef& t, const engine::Vec3& p) {
  return {p.x, terrainHeight(t, p.x, p.z) + p.y, p.z};
}

}  // namespace offroad
