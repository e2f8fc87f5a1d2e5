/*
 * Builds two forms of one vehicle from a VehicleDef: the drivable object a template makes, and a
 * still model for show. Both go through bodyModel and wheelModel, so they look alike and a change
 * to either function affects both. The drivable form takes its wheel objects from makeVehicle and
 * adds sound, a trigger collider, the ground check and the arrow. The show form has no controller,
 * so it creates four plain wheel objects itself at the resting positions.
 */
#include "content/vehicle_template.h"

#include "content/prop_models.h"
#include "gameplay/car_arrow.h"
#include "gameplay/level_failon_ground.h"
#include "gameplay/police_siren.h"
#include "gameplay/tags.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/vehicle/vehicle_builder.h"
#include "platform/vehicle/vehicle_engine_sound.h"
#include "platform/vehicle/vehicle_controller.h"

namespace offroad {

namespace {

using engine::SceneObject;
using engine::Vec3;

// The body: chassis, cabin and bumpers around the tuning's chassis box, shaped by style.
// A drivable police vehicle also gets the siren that blinks its lamps.
void bodyModel(engine::Engine& e, SceneObject& root, const VehicleDef& v, bool drivable) {
  const auto& t = v.tuning;
  auto body = models::material(e, "Vehicle " + v.name, v.bodyColor);
  auto trim = models::material(e, "Trim " + v.name, v.trimColor);
  auto glass = models::material(e, "VehicleGlass", {0.18f, 0.24f, 0.30f, 1});
  engine::MeshPtr box = engine::makeBoxMesh();
  SceneObject& model = e.world().createObject("Model", &root);
  const Vec3 c = t.chassisCenter;
  const Vec3 s = t.chassisSize;
  models::part(e, model, "Chassis", box, body, c, s);
  models::part(e, model, "FrontBumper", box, trim, {0, c.y - s.y * 0.3f, s.z * 0.5f + 0.08f}, {s.x * 1.02f, 0.25f, 0.16f});
  models::part(e, model, "RearBumper", box, trim, {0, c.y - s.y * 0.3f, -s.z * 0.5f - 0.08f}, {s.x * 1.02f, 0.25f, 0.16f});
  // Heights in the cases below are measured from here. A style with no case would get a bare
  // chassis with bumpers.
  const float top = c.y + s.y * 0.5f;
  switch (v.style) {
    case VehicleStyle::Pickup:
      models::part(e, model, "Cabin", box, body, {0, top + 0.35f, s.z * 0.12f}, {s.x * 0.92f, 0.7f, s.z * 0.36f});
      models::part(e, model, "Windscreen", box, glass, {0, top + 0.4f, s.z * 0.3f + 0.01f}, {s.x * 0.85f, 0.5f, 0.05f});
      models::part(e, model, "BedWallLeft", box, body, {-s.x * 0.46f, top + 0.2f, -s.z * 0.28f}, {0.08f, 0.4f, s.z * 0.42f});
      models::part(e, model, "BedWallRight", box, body, {s.x * 0.46f, top + 0.2f, -s.z * 0.28f}, {0.08f, 0.4f, s.z * 0.42f});
      break;
    case VehicleStyle::Jeep:
      models::part(e, model, "Cabin", box, body, {0, top + 0.4f, -s.z * 0.08f}, {s.x * 0.95f, 0.8f, s.z * 0.6f});
      models::part(e, model, "Windscreen", box, glass, {0, top + 0.45f, s.z * 0.22f + 0.01f}, {s.x * 0.88f, 0.55f, 0.05f});
      // The cylinder's axis is Y, so a 90 degree turn about X lays it along the vehicle's length
      // and the wheel's flat side faces backwards.
      models::part(e, model, "SpareWheel", engine::makeCylinderMesh(0.5f, 1, 14), trim,
                   {0, c.y + 0.1f, -s.z * 0.5f - 0.2f}, {0.8f, 0.22f, 0.8f}, {90, 0, 0});
      break;
    case VehicleStyle::PoliceSuv: {
      models::part(e, model, "Cabin", box, body, {0, top + 0.42f, -s.z * 0.05f}, {s.x * 0.95f, 0.85f, s.z * 0.72f});
      // 1% wider than the chassis: at a width of 2.0 the panels stand out 0.01 on each side, so
      // they show instead of being buried in it.
      models::part(e, model, "Doors", box, trim, {0, c.y + 0.05f, 0}, {s.x * 1.01f, 0.45f, s.z * 0.5f});
      models::part(e, model, "Windscreen", box, glass, {0, top + 0.5f, s.z * 0.31f + 0.01f}, {s.x * 0.88f, 0.55f, 0.05f});
      auto red = models::material(e, "SirenRed", {0.9f, 0.1f, 0.12f, 1}, 0.6f);
      auto blue = models::material(e, "SirenBlue", {0.1f, 0.25f, 0.95f, 1}, 0.6f);
      // The lamps are drawn on the show model as well; what it lacks is the component that drives
      // their materials.
      models::part(e, model, "LampRed", box, red, {-0.3f, top + 0.93f, 0}, {0.5f, 0.16f, 0.3f});
      models::part(e, model, "LampBlue", box, blue, {0.3f, top + 0.93f, 0}, {0.5f, 0.16f, 0.3f});
      // Dark until the siren button makes them blink.
      if (drivable) root.addComponent<PoliceSiren>().siren = {red, blue};
      break;
    }
    case VehicleStyle::Buggy:
      models::part(e, model, "Seat", box, trim, {0, top + 0.3f, -s.z * 0.1f}, {s.x * 0.5f, 0.6f, 0.5f});
      for (int i = 0; i < 2; ++i) {
        float x = i ? s.x * 0.42f : -s.x * 0.42f;
        // Index 0 is the left bar and 1 the right. Each is 1.1 tall and centred at 0.55, so it
        // rises from the chassis top to meet RollBarTop.
        models::part(e, model, i ? "RollBarRight" : "RollBarLeft", box, trim, {x, top + 0.55f, -s.z * 0.12f},
                     {0.08f, 1.1f, 0.08f});
      }
      models::part(e, model, "RollBarTop", box, trim, {0, top + 1.1f, -s.z * 0.12f}, {s.x * 0.92f, 0.08f, 0.08f});
      break;
    case VehicleStyle::MonsterTruck:
      models::part(e, model, "Cabin", box, body, {0, top + 0.45f, s.z * 0.05f}, {s.x * 0.8f, 0.9f, s.z * 0.42f});
      models::part(e, model, "Windscreen", box, glass, {0, top + 0.5f, s.z * 0.26f + 0.01f}, {s.x * 0.72f, 0.6f, 0.05f});
      models::part(e, model, "Frame", box, trim, {0, c.y - s.y * 0.7f, 0}, {s.x * 0.6f, 0.3f, s.z * 0.9f});
      break;
  }
}

// Tyre and hub on a wheel object, along its own X axis so they turn and spin with it.
void wheelModel(engine::Engine& e, SceneObject& wheel, const engine::VehicleTuning& t) {
  auto tyre = models::material(e, "Tyre", {0.08f, 0.08f, 0.09f, 1});
  auto hub = models::material(e, "Hub", {0.7f, 0.7f, 0.72f, 1});
  // The mesh has diameter 1, so the scale is the finished size: the tyre is two radii across and
  // the hub one. The hub's 1.05 width makes it stick out past the tyre on both sides.
  engine::MeshPtr cylinder = engine::makeCylinderMesh(0.5f, 1, 16);
  models::part(e, wheel, "Tyre", cylinder, tyre, {0, 0, 0}, {t.wheelRadius * 2, t.wheelWidth, t.wheelRadius * 2},
               {0, 0, 90});
  models::part(e, wheel, "Hub", cylinder, hub, {0, 0, 0},
               {t.wheelRadius * 1.0f, t.wheelWidth * 1.05f, t.wheelRadius * 1.0f}, {0, 0, 90});
}

SceneObject& buildVehicle(engine::Engine& e, SceneObject* parent, const VehicleDef& v) {
  SceneObject& root = e.world().createObject(v.name, parent);
  root.setTag(std::string(tags::PlayerCar));
  // Built just above the ground at the origin, where every level's terrain is flat.
  root.transform().setPosition({0, 0.3f, 0});
  // The wheel objects visited below belong to this controller, so the vehicle has to be made
  // before the wheels are dressed.
  engine::VehicleController& controller = engine::makeVehicle(root, v.tuning);
  engine::addEngineSound(root);
  bodyModel(e, root, v, true);
  for (auto& wheel : controller.wheelObjects)
    if (SceneObject* w = wheel.get()) wheelModel(e, *w, v.tuning);

  // The player's collider: finish volumes answer to it, not to the vehicle body.
  SceneObject& collider = e.world().createObject("PlayerCollider", &root);
  collider.setTag(std::string(tags::PlayerCollider));
  // Smaller than the chassis by a tenth in each dimension, and a trigger, so it reports overlap
  // without adding contact forces.
  auto& box = collider.addComponent<engine::BoxCollider>(v.tuning.chassisSize * 0.9f);
  box.setCenter(v.tuning.chassisCenter);
  box.setTrigger(true);

  // The guide arrow floats above the vehicle; it is shown in level mode only.
  SceneObject& arrow = e.world().createObject("GuideArrow", &root);
  arrow.transform().setLocalPosition({0, v.tuning.chassisCenter.y + v.tuning.chassisSize.y + 1.6f, 0});
  SceneObject& pointer = e.world().createObject("Pointer", &arrow);
  // The 90 degree turn about X lays the cone along the arrow's forward axis. Keeping that turn on
  // the head leaves the arrow object's own rotation free for CarArrow.
  models::part(e, pointer, "Head", engine::makeConeMesh(0.5f, 1, 12),
               models::material(e, "GuideArrow", {1.0f, 0.69f, 0.13f, 1}, 0.5f), {0, 0, 0.2f}, {0.7f, 1.2f, 0.35f},
               {90, 0, 0});
  arrow.addComponent<CarArrow>();
  arrow.setActive(false);
  root.addComponent<LevelFailonGround>().Arrow = &arrow;
  return root;
}

}  // namespace

engine::Template vehicleTemplate(const VehicleDef& def) {
  // Captured by value: the template can outlive the definition it was made from.
  VehicleDef copy = def;
  return engine::Template{def.name, [copy](engine::Engine& e, SceneObject* parent) -> SceneObject& {
                            return buildVehicle(e, parent, copy);
                          }};
}

// Makes the display form of a vehicle: no player tag, collider, engine sound or controller, so
// code that looks for the player's car by tag doesn't find it. Unlike buildVehicle, it sets no
// position on the root.
SceneObject& vehicleShowModel(engine::Engine& e, SceneObject* parent, const VehicleDef& def) {
  SceneObject& root = e.world().createObject(def.name, parent);
  bodyModel(e, root, def, false);
  const auto& t = def.tuning;
  // With trackWidth 1.7, wheelbase 3.0 and wheelRadius 0.44 the front left wheel centre is at
  // (-0.85, 0.44, 1.5), which makes the tyre just touch y = 0.
  const float x = t.trackWidth * 0.5f;
  const float z = t.wheelbase * 0.5f;
  // Where the drivable vehicle's wheels stand at rest (see makeVehicle).
  const Vec3 rest[] = {{-x, t.wheelRadius, z}, {x, t.wheelRadius, z}, {-x, t.wheelRadius, -z}, {x, t.wheelRadius, -z}};
  // Same order as the positions above; the loop pairs them by index.
  static const char* const Names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  for (size_t i = 0; i < 4; ++i) {
    SceneObject& wheel = e.world().createObject(Names[i], &root);
    wheel.transform().setLocalPosition(rest[i]);
    wheelModel(e, wheel, t);
  }
  return root;
}

}  // namespace offroad
