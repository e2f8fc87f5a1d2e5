/*
 * Adds a siren light bar or a guide arrow to a vehicle object that already exists. Both functions
 * look up or create named materials, hang small mesh objects under the vehicle and attach the
 * component that animates them. The renderers and the siren are given the addresses of materials
 * held by Graphics, so those must outlive the vehicles.
 */
#include "content/vehicle_extras.h"

#include <string>

#include "content/menu_widgets.h"
#include "gameplay/car_arrow.h"
#include "gameplay/police_siren.h"
#include "platform/render/graphics.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace offroad {

namespace {

const engine::Color LampRed{0.95f, 0.12f, 0.12f, 1};
const engine::Color LampBlue{0.15f, 0.35f, 1.0f, 1};
const engine::Color BarGrey{0.18f, 0.2f, 0.22f, 1};

// A run-wide material, made on first use: materials outlive scene loads, so every
// load and every vehicle shares the one made first.
engine::Material& sharedMaterial(engine::Engine& e, const std::string& name, engine::Color color,
                                 engine::Color emission) {
  engine::Graphics& graphics = engine::graphics(e);
  // A material found by name is returned as it is: the colours passed in count for the first call
  // only.
  if (engine::Material* existing = graphics.findMaterial(name)) return *existing;
  engine::Material& m = *graphics.createMaterial(name, "Standard");
  m.setColor("_Color", color);
  m.setColor("_EmissionColor", emission);
  return m;
}

engine::SceneObject& part(engine::SceneObject& parent, const char* name, engine::MeshPtr mesh,
                          engine::Material& material, engine::Vec3 at) {
  engine::SceneObject& o = parent.world().createObject(name, &parent);
  o.transform().setLocalPosition(at);
  auto& r = o.addComponent<engine::MeshRenderer>();
  r.mesh = std::move(mesh);
  r.material = &material;
  return o;
}

}  // namespace

PoliceSiren& addSirenLamps(engine::Engine& e, engine::SceneObject& vehicle, engine::Vec3 roofCentre, float barWidth) {
  engine::Material& red = sharedMaterial(e, "SirenLampRed", LampRed, PoliceSiren::Dark);
  engine::Material& blue = sharedMaterial(e, "SirenLampBlue", LampBlue, PoliceSiren::Dark);
  engine::Material& bar = sharedMaterial(e, "SirenBar", BarGrey, {0, 0, 0, 1});

  engine::SceneObject& lightBar = part(vehicle, "SirenBar", engine::makeBoxMesh({barWidth, 0.08f, 0.3f}), bar, roofCentre);
  // For a bar 1.2 wide each lamp is 0.504 wide and centred 0.3 from the middle, leaving a gap of
  // about 0.1 between them. Their undersides are at 0.12 - 0.08 = 0.04, exactly the bar's top.
  const float lampWidth = barWidth * 0.42f;
  const engine::MeshPtr lamp = engine::makeBoxMesh({lampWidth, 0.16f, 0.26f});
  part(lightBar, "LampRed", lamp, red, {-barWidth * 0.25f, 0.12f, 0});
  part(lightBar, "LampBlue", lamp, blue, {barWidth * 0.25f, 0.12f, 0});

  // Attached to the vehicle itself, not to the bar, unlike the arrow below, which carries its own
  // CarArrow.
  PoliceSiren& siren = vehicle.addComponent<PoliceSiren>();
  siren.siren = {&red, &blue};
  return siren;
}

CarArrow& addGuideArrow(engine::Engine& e, engine::SceneObject& vehicle, float height) {
  engine::Material& amber = sharedMaterial(e, "GuideArrow", ui::colors::Amber, {0.35f, 0.22f, 0.02f, 1});
  engine::SceneObject& arrow = e.world().createObject("GuideArrow", &vehicle);
  arrow.transform().setLocalPosition({0, height, 0});
  // A cone lying along the arrow's forward axis, with a short shaft behind it.
  engine::SceneObject& head = part(arrow, "Head", engine::makeConeMesh(0.45f, 0.8f, 16), amber, {0, 0, 0.1f});
  head.transform().setLocalEulerAngles({90, 0, 0});
  part(arrow, "Shaft", engine::makeBoxMesh({0.3f, 0.14f, 0.7f}), amber, {0, 0, -0.45f});
  // Runs after both parts exist, so it reaches the head and the shaft; otherwise the floating
  // arrow could cast a shadow on the ground.
  for (engine::MeshRenderer* r : arrow.getComponentsInChildren<engine::MeshRenderer>(true)) r->castShadows = false;
  return arrow.addComponent<CarArrow>();
}

}  // namespace offroad
