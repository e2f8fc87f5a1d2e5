/*
 * Describes five vehicles in code and builds a drivable scene object from a chosen one. Each
 * vehicle function fills a VehicleEntry, and vehicleCatalogue gathers the five once, in a fixed
 * order. vehicleTemplate wraps an entry in a callback that runs buildVehicle each time it is
 * called. buildVehicle creates the root, then the physics vehicle, whose wheel objects must exist
 * before wheelModels can dress them. Body, wheels, trigger collider and arrow are placed from the
 * same tuning numbers, so a new chassis size also moves the parts fitted to it.
 */
#include "content/vehicle_catalogue.h"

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

using engine::DriveType;
using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;

// Fields not set here keep the defaults of VehicleEntry and VehicleTuning, so this vehicle has the
// default trim colour, centre of mass and suspension. The other vehicle functions rely on defaults
// in the same way.
VehicleEntry pickup() {
  VehicleEntry v;
  v.name = "Pickup";
  v.style = VehicleStyle::Pickup;
  v.price = 0;
  v.bodyColor = {0.80f, 0.26f, 0.18f, 1};
  auto& t = v.tuning;
  // Copied from the entry, so v.name has to be assigned first.
  t.name = v.name;
  t.massKg = 1900;
  t.topSpeedKmh = 125;
  t.engineForceN = 9500;
  t.driveType = DriveType::RearWheel;
  t.grip = 1.25f;
  t.chassisSize = {1.95f, 0.8f, 4.9f};
  t.chassisCenter = {0, 1.05f, 0};
  t.wheelbase = 3.0f;
  t.trackWidth = 1.7f;
  t.wheelRadius = 0.44f;
  return v;
}

VehicleEntry jeep() {
  VehicleEntry v;
  v.name = "Jeep";
  v.style = VehicleStyle::Jeep;
  v.price = 1000;
  v.bodyColor = {0.33f, 0.45f, 0.25f, 1};
  auto& t = v.tuning;
  t.name = v.name;
  t.massKg = 1650;
  t.topSpeedKmh = 115;
  // Force over mass shows how hard a vehicle can pull: 9800 / 1650 is about 5.9 N per kg, against
  // 9500 / 1900 = 5.0 for the pickup, despite the jeep's lower top speed.
  t.engineForceN = 9800;
  t.driveType = DriveType::AllWheel;
  t.grip = 1.45f;
  t.chassisSize = {1.8f, 0.85f, 3.9f};
  t.chassisCenter = {0, 1.1f, 0};
  t.wheelbase = 2.4f;
  t.trackWidth = 1.6f;
  t.wheelRadius = 0.46f;
  t.suspensionTravel = 0.36f;
  return v;
}

VehicleEntry policeSuv() {
  VehicleEntry v;
  v.name = "Police SUV";
  v.style = VehicleStyle::PoliceSuv;
  v.price = 2500;
  v.bodyColor = {0.12f, 0.16f, 0.30f, 1};
  // Replaces the dark default trim, because bodyModel paints the doors as well as the bumpers with
  // the trim material.
  v.trimColor = {0.92f, 0.92f, 0.94f, 1};
  auto& t = v.tuning;
  t.name = v.name;
  t.massKg = 2150;
  t.topSpeedKmh = 150;
  t.engineForceN = 12500;
  t.driveType = DriveType::AllWheel;
  t.grip = 1.35f;
  t.chassisSize = {2.0f, 0.95f, 4.8f};
  t.chassisCenter = {0, 1.15f, 0};
  t.wheelbase = 2.9f;
  t.trackWidth = 1.72f;
  t.wheelRadius = 0.45f;
  return v;
}

VehicleEntry buggy() {
  VehicleEntry v;
  v.name = "Buggy";
  v.style = VehicleStyle::Buggy;
  v.price = 3500;
  v.bodyColor = {0.98f, 0.72f, 0.15f, 1};
  auto& t = v.tuning;
  t.name = v.name;
  t.massKg = 900;
  t.topSpeedKmh = 140;
  t.engineForceN = 6500;
  t.driveType = DriveType::RearWheel;
  t.grip = 1.6f;
  t.chassisSize = {1.6f, 0.5f, 3.2f};
  t.chassisCenter = {0, 0.85f, 0};
  t.centerOfMass = {0, 0.45f, 0};
  t.wheelbase = 2.3f;
  t.trackWidth = 1.55f;
  t.wheelRadius = 0.40f;
  t.suspensionTravel = 0.38f;
  return v;
}

VehicleEntry monsterTruck() {
  VehicleEntry v;
  v.name = "Monster Truck";
  v.style = VehicleStyle::MonsterTruck;
  v.price = 5000;
  v.bodyColor = {0.45f, 0.18f, 0.62f, 1};
  auto& t = v.tuning;
  t.name = v.name;
  t.massKg = 3200;
  t.topSpeedKmh = 95;
  t.engineForceN = 21000;
  t.driveType = DriveType::AllWheel;
  t.grip = 1.5f;
  t.chassisSize = {2.3f, 1.0f, 4.4f};
  t.chassisCenter = {0, 1.9f, 0};
  // The chassis rides high, with its underside at 1.9 - 0.5 = 1.4, so the centre of mass is put
  // well below it to resist tipping. Raising chassisCenter alone leaves this value where it is.
  t.centerOfMass = {0, 1.0f, 0};
  t.wheelbase = 3.0f;
  t.trackWidth = 2.3f;
  t.wheelRadius = 0.85f;
  t.wheelWidth = 0.6f;
  t.suspensionRestLength = 0.55f;
  t.suspensionTravel = 0.45f;
  t.maxSteerDeg = 30;
  return v;
}

// The body: chassis, cabin and bumpers around the tuning's chassis box, shaped by style.
void bodyModel(engine::Engine& e, SceneObject& root, const VehicleEntry& v) {
  const auto& t = v.tuning;
  auto body = models::material(e, "Vehicle " + v.name, v.bodyColor);
  auto trim = models::material(e, "Trim " + v.name, v.trimColor);
  auto glass = models::material(e, "VehicleGlass", {0.18f, 0.24f, 0.30f, 1});
  engine::MeshPtr box = engine::makeBoxMesh();
  SceneObject& model = e.world().createObject("Model", &root);
  const Vec3 c = t.chassisCenter;
  const Vec3 s = t.chassisSize;
  models::part(e, model, "Chassis", box, body, c, s);
  // Half the length plus half the bumper's 0.16 depth sets its back face against the chassis
  // front: for the pickup 2.45 + 0.08 = 2.53, spanning 2.45 to 2.61. The rear bumper mirrors this.
  models::part(e, model, "FrontBumper", box, trim, {0, c.y - s.y * 0.3f, s.z * 0.5f + 0.08f}, {s.x * 1.02f, 0.25f, 0.16f});
  models::part(e, model, "RearBumper", box, trim, {0, c.y - s.y * 0.3f, -s.z * 0.5f - 0.08f}, {s.x * 1.02f, 0.25f, 0.16f});
  const float top = c.y + s.y * 0.5f;
  switch (v.style) {
    case VehicleStyle::Pickup:
      models::part(e, model, "Cabin", box, body, {0, top + 0.35f, s.z * 0.12f}, {s.x * 0.92f, 0.7f, s.z * 0.36f});
      // The cabin's front face is at 0.12 + 0.36 / 2 = 0.30 of the length. The extra 0.01 and half
      // the 0.05 thickness leave the glass standing 0.035 ahead of it, so the two faces don't
      // coincide and flicker. The 0.22, 0.31 and 0.26 in other styles follow from their cabins in
      // the same way.
      models::part(e, model, "Windscreen", box, glass, {0, top + 0.4f, s.z * 0.3f + 0.01f}, {s.x * 0.85f, 0.5f, 0.05f});
      models::part(e, model, "BedWallLeft", box, body, {-s.x * 0.46f, top + 0.2f, -s.z * 0.28f}, {0.08f, 0.4f, s.z * 0.42f});
      models::part(e, model, "BedWallRight", box, body, {s.x * 0.46f, top + 0.2f, -s.z * 0.28f}, {0.08f, 0.4f, s.z * 0.42f});
      break;
    case VehicleStyle::Jeep:
      models::part(e, model, "Cabin", box, body, {0, top + 0.4f, -s.z * 0.08f}, {s.x * 0.95f, 0.8f, s.z * 0.6f});
      models::part(e, model, "Windscreen", box, glass, {0, top + 0.45f, s.z * 0.22f + 0.01f}, {s.x * 0.88f, 0.55f, 0.05f});
      models::part(e, model, "SpareWheel", engine::makeCylinderMesh(0.5f, 1, 14), trim,
                   {0, c.y + 0.1f, -s.z * 0.5f - 0.2f}, {0.8f, 0.22f, 0.8f}, {90, 0, 0});
      break;
    case VehicleStyle::PoliceSuv: {
      models::part(e, model, "Cabin", box, body, {0, top + 0.42f, -s.z * 0.05f}, {s.x * 0.95f, 0.85f, s.z * 0.72f});
      models::part(e, model, "Doors", box, trim, {0, c.y + 0.05f, 0}, {s.x * 1.01f, 0.45f, s.z * 0.5f});
      models::part(e, model, "Windscreen", box, glass, {0, top + 0.5f, s.z * 0.31f + 0.01f}, {s.x * 0.88f, 0.55f, 0.05f});
      auto red = models::material(e, "SirenRed", {0.9f, 0.1f, 0.12f, 1}, 0.6f);
      auto blue = models::material(e, "SirenBlue", {0.1f, 0.25f, 0.95f, 1}, 0.6f);
      // The cabin roof is at top + 0.42 + 0.425 = top + 0.845 and the lamp's underside at top +
      // 0.93 - 0.08 = top + 0.85, so the lamps sit just clear of it.
      models::part(e, model, "LampRed", box, red, {-0.3f, top + 0.93f, 0}, {0.5f, 0.16f, 0.3f});
      models::part(e, model, "LampBlue", box, blue, {0.3f, top + 0.93f, 0}, {0.5f, 0.16f, 0.3f});
      // Dark until the siren button makes them blink.
      root.addComponent<PoliceSiren>().siren = {red, blue};
      break;
    }
    case VehicleStyle::Buggy:
      models::part(e, model, "Seat", box, trim, {0, top + 0.3f, -s.z * 0.1f}, {s.x * 0.5f, 0.6f, 0.5f});
      for (int i = 0; i < 2; ++i) {
        float x = i ? s.x * 0.42f : -s.x * 0.42f;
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

void wheelModels(engine::Engine& e, SceneObject& root, const VehicleEntry& v, engine::VehicleController& controller) {
  const auto& t = v.tuning;
  auto tyre = models::material(e, "Tyre", {0.08f, 0.08f, 0.09f, 1});
  auto hub = models::material(e, "Hub", {0.7f, 0.7f, 0.72f, 1});
  // One cylinder of diameter 1 and height 1 serves tyres and hubs by scaling: a wheel radius of
  // 0.44 gives a tyre 0.88 across. The hub is half that across but 5% wider along the axle, so it
  // shows on both faces.
  engine::MeshPtr cylinder = engine::makeCylinderMesh(0.5f, 1, 16);
  for (auto& wheel : controller.wheelObjects) {
    SceneObject* w = wheel.get();
    if (!w) continue;
    // Along the wheel's own X axis, so it turns and spins with the wheel object.
    models::part(e, *w, "Tyre", cylinder, tyre, {0, 0, 0}, {t.wheelRadius * 2, t.wheelWidth, t.wheelRadius * 2},
                 {0, 0, 90});
    models::part(e, *w, "Hub", cylinder, hub, {0, 0, 0},
                 {t.wheelRadius * 1.0f, t.wheelWidth * 1.05f, t.wheelRadius * 1.0f}, {0, 0, 90});
  }
  (void)root;
}

SceneObject& buildVehicle(engine::Engine& e, SceneObject* parent, const VehicleEntry& v) {
  SceneObject& root = e.world().createObject(v.name, parent);
  root.setTag(std::string(tags::PlayerCar));
  // Built just above the ground at the origin, where every level's terrain is flat.
  root.transform().setPosition({0, 0.3f, 0});
  engine::VehicleController& controller = engine::makeVehicle(root, v.tuning);
  engine::addEngineSound(root);
  bodyModel(e, root, v);
  wheelModels(e, root, v, controller);

  // The player's collider: finish volumes answer to it, not to the vehicle body.
  SceneObject& collider = e.world().createObject("PlayerCollider", &root);
  collider.setTag(std::string(tags::PlayerCollider));
  // Nine tenths of the chassis box, so the pickup's is 1.755 by 0.72 by 4.41 and lies inside the
  // visible body. As a trigger it detects overlap without pushing anything.
  auto& box = collider.addComponent<engine::BoxCollider>(v.tuning.chassisSize * 0.9f);
  box.setCenter(v.tuning.chassisCenter);
  box.setTrigger(true);

  // The guide arrow floats above the vehicle; it is shown in level mode only.
  SceneObject& arrow = e.world().createObject("GuideArrow", &root);
  // A full chassis height above the centre plus 1.6 clears the roof: 1.05 + 0.8 + 1.6 = 3.45 for
  // the pickup, whose cabin ends at 2.15.
  arrow.transform().setLocalPosition({0, v.tuning.chassisCenter.y + v.tuning.chassisSize.y + 1.6f, 0});
  SceneObject& pointer = e.world().createObject("Pointer", &arrow);
  models::part(e, pointer, "Head", engine::makeConeMesh(0.5f, 1, 12),
               models::material(e, "GuideArrow", {1.0f, 0.69f, 0.13f, 1}, 0.5f), {0, 0, 0.2f}, {0.7f, 1.2f, 0.35f},
               {90, 0, 0});
  arrow.addComponent<CarArrow>();
  arrow.setActive(false);
  root.addComponent<LevelFailonGround>().Arrow = &arrow;
  return root;
}

}  // namespace

const std::vector<VehicleEntry>& vehicleCatalogue() {
  // Built on the first call and kept until the program ends, so references into it stay valid. A
  // vehicle's number is its position here: inserting one anywhere but at the end renumbers those
  // after it.
  static const std::vector<VehicleEntry> all = {pickup(), jeep(), policeSuv(), buggy(), monsterTruck()};
  return all;
}

engine::Template vehicleTemplate(const VehicleEntry& entry) {
  // The callback holds its own copy, so the template keeps working after the caller's entry is
  // gone.
  VehicleEntry copy = entry;
  return engine::Template{entry.name, [copy](engine::Engine& e, SceneObject* parent) -> SceneObject& {
                            return buildVehicle(e, parent, copy);
                          }};
}

}  // namespace offroad
