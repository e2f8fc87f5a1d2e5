/*
 * Builds the windmill and raft from primitive parts and turns a prop's spin and travel settings
 * into components on its scene object. Rafts take their height from the level definition:
 * floatRafts rewrites the stored heights, so it has to run before objects are placed from them.
 * addPropMotion then reads the placed object's world position and the same definition to set both
 * ends of the travel.
 */
#include "content/levels/moving_props.h"

#include <cmath>
#include <optional>

#include "content/levels/prop_models.h"
#include "content/levels/terrain_shape.h"
#include "gameplay/world/objection_movement_handler.h"
#include "gameplay/world/tyre_spin.h"
#include "platform/render/mesh.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace offroad {

namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr float RotorDegPerSec = 45;
// Height of the raft's origin over the water; log undersides lie 0.155 m below that origin, so
// they dip about 0.1 m under.
constexpr float FloatAboveWaterM = 0.05f;

// The surface height (world y) of a water volume of `level` over (x, z), if any.
std::optional<float> waterSurfaceAt(const LevelDef& level, float x, float z) {
  for (const HazardDef& h : level.hazards) {
    if (h.kind != HazardKind::GroundVolume) continue;
    // Footprint turned by the volume's yaw.
    const float yaw = glm::radians(h.pose.rotation.y);
    const float dx = x - h.pose.position.x, dz = z - h.pose.position.z;
    // Turns the world offset back by the yaw to test it against the unrotated box. At yaw 90, a
    // point 3 m along world z gives lx = -3, lz = 0, so size.x decides.
    const float lx = dx * std::cos(yaw) - dz * std::sin(yaw);
    const float lz = dx * std::sin(yaw) + dz * std::cos(yaw);
    if (std::abs(lx) <= h.size.x * 0.5f && std::abs(lz) <= h.size.z * 0.5f)
      return groundedPosition(level.terrain, h.pose.position).y;
  }
  return std::nullopt;
}

}  // namespace

namespace models {

void windmill(engine::Engine& e, SceneObject& root) {
  // Materials are looked up by name first, so a colour given here counts only when that name is
  // not yet in use.
  auto white = material(e, "MillWhite", {0.92f, 0.9f, 0.86f, 1});
  auto red = material(e, "MillRed", {0.72f, 0.2f, 0.16f, 1});
  auto sail = material(e, "MillSail", {0.96f, 0.95f, 0.9f, 1});
  part(e, root, "Mast", engine::makeCylinderMesh(0.5f, 1, 14), white, {0, 4, 0}, {1.1f, 8, 1.1f});
  part(e, root, "Cap", engine::makeBoxMesh(), red, {0, 8.4f, 0.2f}, {1.4f, 1.1f, 2.0f});
  SceneObject& rotor = e.world().createObject("Rotor", &root);
  rotor.transform().setLocalPosition({0, 8.4f, 1.3f});
  auto& spin = rotor.addComponent<TyreSpin>();
  spin.z = 1;
  spin.speed = RotorDegPerSec;
  part(e, rotor, "Hub", engine::makeBoxMesh(), red, {0, 0, 0}, {0.5f, 0.5f, 0.4f});
  for (int i = 0; i < 4; ++i) {
    SceneObject& arm = e.world().createObject("Arm" + std::to_string(i), &rotor);
    arm.transform().setLocalEulerAngles({0, 0, 90.0f * static_cast<float>(i)});
    // Reaches from 0.4 to 4 m out from the hub, which leaves about 4.4 m of clearance under the
    // lowest sail.
    part(e, arm, "Sail", engine::makeBoxMesh(), sail, {0.35f, 2.2f, 0}, {0.7f, 3.6f, 0.06f});
  }
}

void raft(engine::Engine& e, SceneObject& root) {
  auto wood = material(e, "RaftWood", {0.55f, 0.38f, 0.22f, 1});
  auto dark = material(e, "RaftRope", {0.3f, 0.22f, 0.14f, 1});
  auto flag = material(e, "RaftFlag", {1.0f, 0.69f, 0.13f, 1}, 0.3f);
  for (int i = 0; i < 5; ++i)
    part(e, root, "Log" + std::to_string(i), engine::makeCylinderMesh(0.5f, 1, 10), wood,
         {-1.2f + 0.6f * static_cast<float>(i), 0.12f, 0}, {0.55f, 3.0f, 0.55f}, {90, 0, 0});
  part(e, root, "Lashing", engine::makeBoxMesh(), dark, {0, 0.3f, 0.9f}, {3.0f, 0.08f, 0.2f});
  part(e, root, "Post", engine::makeCylinderMesh(0.5f, 1, 8), dark, {0.9f, 1.1f, -0.8f}, {0.1f, 1.8f, 0.1f});
  part(e, root, "Flag", engine::makeBoxMesh(), flag, {0.55f, 1.75f, -0.8f}, {0.7f, 0.45f, 0.03f});
}

}  // namespace models

void addPropMotion(engine::Engine& e, SceneObject& object, const PropDef& prop) {
  if (prop.spins) {
    auto& spin = object.addComponent<TyreSpin>();
    spin.x = prop.spin.axes.x;
    spin.y = prop.spin.axes.y;
    spin.z = prop.spin.axes.z;
    spin.speed = prop.spin.speedDegPerSec;
  }
  if (!prop.moves) return;
  SceneObject* parent = object.parent();
  // The markers hang under the object's parent, not the object, so they stay put while it travels.
  SceneObject& from = e.world().createObject(object.name() + "Start", parent);
  from.transform().setPosition(object.transform().position());
  SceneObject& to = e.world().createObject(object.name() + "End", parent);
  // Heights in the definition are relative, so only their difference is added to the placed world
  // height: 12.5 with both at 0.55 stays 12.5.
  to.transform().setPosition({prop.motion.to.x, object.transform().position().y + prop.motion.to.y - prop.pose.position.y,
                              prop.motion.to.z});
  auto& move = object.addComponent<ObjectionMovementHandler>();
  move.Rotatex = prop.motion.rotateX;
  move.rotatey = prop.motion.rotateY;
  move.rotatez = prop.motion.rotateZ;
  move.speedofRotation = prop.motion.rotationDeg;
  move.Move = true;
  move.StartingPosition = &from;
  move.EndingPosition = &to;
  move.Speedofmovement = prop.motion.rate;
}

void floatRafts(LevelDef& level) {
  for (PropDef& p : level.props) {
    if (p.kind != PropKind::Raft) continue;
    if (auto surface = waterSurfaceAt(level, p.pose.position.x, p.pose.position.z)) {
      // Measured from the ground its position is placed on, not the lake's carved bed.
      const float ground = groundedPosition(level.terrain, {p.pose.position.x, 0, p.pose.position.z}).y;
      const float lift = *surface + FloatAboveWaterM - ground;
      // Must come before the pose is overwritten, since it needs the old height. Shifting both
      // ends equally keeps their difference, and a second run changes nothing.
      if (p.moves) p.motion.to.y += lift - p.pose.position.y;
      p.pose.position.y = lift;
    }
  }
}

}  // namespace offroad
