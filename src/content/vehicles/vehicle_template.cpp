#include "content/vehicles/vehicle_template.h"

#include <algorithm>

#include <fmt/format.h>

#include "content/levels/prop_models.h"
#include "gameplay/controller/tags.h"
#include "gameplay/hud/car_arrow.h"
#include "gameplay/triggers/ground_collider.h"
#include "gameplay/triggers/level_failon_ground.h"
#include "gameplay/vehicle/police_siren.h"
#include "gameplay/vehicle/vibration.h"
#include "platform/physics/box_collider.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_instance.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/vehicle/vehicle_builder.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_effects.h"
#include "platform/vehicle/vehicle_engine_sound.h"

namespace offroad {

namespace {

using engine::SceneObject;
using engine::Vec3;

// The vehicle's own copy of a model material, in the colour its data gives.
engine::Ref<engine::Material> tinted(engine::Engine& e, engine::Material& source, const std::string& name, engine::Color c) {
  auto& g = engine::graphics(e);
  engine::Ref<engine::Material> m = g.findMaterial(name);
  if (!m) m = g.copyMaterial(source, name);
  if (engine::Material* mat = m.get()) mat->setMainColor(c);
  return m;
}

void paint(engine::Engine& e, SceneObject& part, const VehicleDef& v) {
  for (engine::MeshRenderer* r : part.getComponentsInChildren<engine::MeshRenderer>(true)) {
    engine::Material* m = r->material.get();
    if (!m) continue;
    if (!v.paintMaterial.empty() && m->name() == v.paintMaterial)
      r->material = tinted(e, *m, "Vehicle " + v.name, v.bodyColor);
    else if (!v.trimMaterial.empty() && m->name() == v.trimMaterial)
      r->material = tinted(e, *m, "Trim " + v.name, v.trimColor);
  }
}

bool isWheelNode(const VehicleDef& v, const std::string& name) {
  return std::find(v.wheelNodes.begin(), v.wheelNodes.end(), name) != v.wheelNodes.end();
}

// The body: every node of the model but the wheels, under "Model". A drivable police
// vehicle also gets the siren that blinks its lamps.
void bodyModel(engine::Engine& e, SceneObject& root, const VehicleDef& v, bool drivable) {
  SceneObject& holder = e.world().createObject("Model", &root);
  engine::ModelPtr m = models::model(e, v.model);
  if (!m) return;
  // The file's own root node only groups the parts; its children go under "Model".
  for (int r : m->roots) {
    const std::vector<int>& parts = m->nodes[static_cast<size_t>(r)].children;
    for (int c : parts.empty() ? std::vector<int>{r} : parts)
      if (!isWheelNode(v, m->nodes[static_cast<size_t>(c)].name)) engine::instantiateNode(e, *m, c, holder, true);
  }
  paint(e, holder, v);
  if (v.style != VehicleStyle::PoliceSuv || !drivable) return;
  SceneObject* red = holder.findChild("LampRed");
  SceneObject* blue = holder.findChild("LampBlue");
  auto lamp = [](SceneObject* o) {
    auto* r = o ? o->getComponentInChildren<engine::MeshRenderer>() : nullptr;
    return r ? r->material : engine::Ref<engine::Material>();
  };
  // Dark until the siren button makes them blink.
  root.addComponent<PoliceSiren>().siren = {lamp(red), lamp(blue)};
}

// A small chequered flag on a pole above the guide arrow, hidden until the arrow points
// at the finish.
SceneObject& finishFlag(engine::Engine& e, SceneObject& arrow) {
  SceneObject& flag = e.world().createObject("FinishMark", &arrow);
  flag.transform().setLocalPosition({0, 0.7f, 0});
  auto white = models::material(e, "FlagWhite", {0.95f, 0.95f, 0.95f, 1});
  auto black = models::material(e, "FlagBlack", {0.08f, 0.08f, 0.08f, 1});
  models::part(e, flag, "Pole", engine::makeCylinderMesh(0.5f, 1, 8), white, {-0.5f, 0.4f, 0}, {0.07f, 1.4f, 0.07f});
  constexpr int Squares = 3;
  constexpr float Square = 0.26f;
  for (int row = 0; row < Squares; ++row)
    for (int col = 0; col < Squares; ++col)
      models::part(e, flag, fmt::format("Check{}{}", row, col), engine::makeBoxMesh(), (row + col) % 2 ? black : white,
                   {-0.5f + Square * (static_cast<float>(col) + 0.5f), 1.1f - Square * static_cast<float>(row), 0},
                   {Square, Square, 0.03f});
  flag.setActive(false);
  return flag;
}

// The model's wheel on a wheel object, so it turns and spins with it.
void wheelModel(engine::Engine& e, SceneObject& wheel, const VehicleDef& v, size_t index) {
  engine::ModelPtr m = models::model(e, v.model);
  if (!m) return;
  const int node = m->findNode(v.wheelNodes[index]);
  if (node < 0) {
    e.log().error(fmt::format("Vehicle: model {} has no wheel node {}", v.model, v.wheelNodes[index]));
    return;
  }
  engine::instantiateNode(e, *m, node, wheel, false);
}

SceneObject& buildVehicle(engine::Engine& e, SceneObject* parent, const VehicleDef& v) {
  SceneObject& root = e.world().createObject(v.name, parent);
  root.setTag(std::string(tags::PlayerCar));
  // Built just above the ground at the origin, where every level's terrain is flat.
  root.transform().setPosition({0, 0.3f, 0});
  engine::VehicleController& controller = engine::makeVehicle(root, v.tuning);
  engine::addEngineSound(root);
  bodyModel(e, root, v, true);
  // Dust, spray, splashes, tyre marks and exhaust smoke.
  root.addComponent<engine::VehicleEffects>().exhaust = root.findPath("Model/Exhaust");
  for (size_t i = 0; i < controller.wheelObjects.size(); ++i)
    if (SceneObject* w = controller.wheelObjects[i].get()) wheelModel(e, *w, v, i);

  // The player's collider: finish volumes answer to it, not to the vehicle body.
  SceneObject& collider = e.world().createObject("PlayerCollider", &root);
  collider.setTag(std::string(tags::PlayerCollider));
  auto& box = collider.addComponent<engine::BoxCollider>(v.tuning.chassisSize * 0.9f);
  box.setCenter(v.tuning.chassisCenter);
  box.setTrigger(true);

  // The guide arrow floats above the vehicle; it is shown in level mode only.
  SceneObject& arrow = e.world().createObject("GuideArrow", &root);
  arrow.transform().setLocalPosition({0, v.tuning.chassisCenter.y + v.tuning.chassisSize.y + 1.6f, 0});
  SceneObject& pointer = e.world().createObject("Pointer", &arrow);
  models::guideArrow(e, pointer);
  auto& guide = arrow.addComponent<CarArrow>();
  guide.finishMark = &finishFlag(e, arrow);
  arrow.setActive(false);
  root.addComponent<LevelFailonGround>().Arrow = &arrow;
  // Landing on a ravine's floor (solid ground tagged "GroundCollider") fails the level.
  root.addComponent<GroundCollider>();
  // Hard knocks shake a controller that can rumble.
  root.addComponent<ImpactRumble>();
  return root;
}

}  // namespace

engine::Template vehicleTemplate(const VehicleDef& def) {
  VehicleDef copy = def;
  return engine::Template{def.name, [copy](engine::Engine& e, SceneObject* parent) -> SceneObject& {
                            return buildVehicle(e, parent, copy);
                          }};
}

SceneObject& vehicleShowModel(engine::Engine& e, SceneObject* parent, const VehicleDef& def) {
  SceneObject& root = e.world().createObject(def.name, parent);
  bodyModel(e, root, def, false);
  const auto& t = def.tuning;
  const float x = t.trackWidth * 0.5f;
  const float z = t.wheelbase * 0.5f;
  // Where the drivable vehicle's wheels stand at rest (see makeVehicle).
  const Vec3 rest[] = {{-x, t.wheelRadius, z}, {x, t.wheelRadius, z}, {-x, t.wheelRadius, -z}, {x, t.wheelRadius, -z}};
  static const char* const Names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  for (size_t i = 0; i < 4; ++i) {
    SceneObject& wheel = e.world().createObject(Names[i], &root);
    wheel.transform().setLocalPosition(rest[i]);
    wheelModel(e, wheel, def, i);
  }
  return root;
}

}  // namespace offroad
