#pragma once
// The road laid along a level's track: a strip of the road's width that follows the
// track's curve, just above the ground mesh under it, with its own material per season
// ("Road", "RoadSnow", "RoadDesert"), so the road reads as a road from the driver's
// seat and the season switch can retexture it on its own.

#include <vector>

#include "content/levels/level_def.h"
#include "content/levels/terrain_look.h"
#include "platform/core/handle.h"
#include "platform/render/mesh.h"

namespace engine {
class Engine;
class Material;
}  // namespace engine

namespace offroad {

// In world space. `field` is the terrain's height field with its corner at
// (-size / 2, -size / 2): the strip is laid on the triangles the ground is drawn with,
// so no part of the ground pokes through it. Null without a track.
engine::MeshPtr roadMesh(const TerrainDef& def, const engine::HeightField& field);

// The road of roadMesh cut across into consecutive pieces of about `pieceLength` metres,
// each with its own tight box so the cameras leave out the pieces they do not see.
// Together they are the road exactly: neighbours share their cut's vertices, normals
// included, so no seam shows. A piece shorter than half the length joins the one before
// it. `far` is a piece's copy for far away: a third of the quads across, half along, on
// the same cuts. Empty without a track.
struct RoadPiece {
  engine::MeshPtr mesh;
  engine::MeshPtr far;
};
std::vector<RoadPiece> roadPieces(const TerrainDef& def, const engine::HeightField& field, float pieceLength);

// The run-wide material of the road in a season, made on first use.
engine::Ref<engine::Material> roadMaterial(engine::Engine& e, GroundSeason season);

// Height of the drawn ground at world (x, z): the field's triangles, as the terrain
// mesh splits each cell.
float groundMeshHeight(const TerrainDef& def, const engine::HeightField& field, float x, float z);

}  // namespace offroad
