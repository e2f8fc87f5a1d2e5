/*
 * Sets up a small scene around the world origin and then turns a camera about it. One TerrainDef
 * drives both the visible ground and the height at which the pickup is put, so the wheels meet the
 * surface without a physics step. The camera's target is taken from the placed pickup, which is
 * why the ground description and the vehicle come before the camera. After that ShowcaseOrbit
 * alone changes the picture, moving its angle on and deriving the pose from it again.
 */
#include "content/menu_showcase.h"

#include <cmath>

#include "content/level_def.h"
#include "content/prop_models.h"
#include "content/terrain_shape.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shader_library.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace offroad {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

// The angle is measured from +Z towards +X, and height counts from the target, not from the
// ground. With angle 70, radius 12.5 and height 2.4 the eye stands about 11.7 along x, 2.4 up and
// 4.3 along z from the target. Radius and height must not both be zero, or there is no direction
// to look along.
void ShowcaseOrbit::place() noexcept {
  const float a = angleDeg * engine::Deg2Rad;
  const Vec3 eye = target + Vec3{radius * std::sin(a), height, radius * std::cos(a)};
  transform().setPositionAndRotation(eye, engine::lookRotation(target - eye));
}

void ShowcaseOrbit::onLateUpdate() noexcept {
  // Scaled by the frame time, so the speed does not depend on the frame rate: 6 degrees a second
  // makes a full circle in 60 seconds. Wrapping keeps the angle from growing, and losing float
  // precision, while the menu stays open.
  angleDeg = engine::wrapDegrees(angleDeg + degreesPerSec * engine().time().deltaTime());
  place();
}

namespace {

// The sky material is looked up by name first, so building the menu again reuses it; its colours
// are set at creation only, while the fog and the sun are set up on each call.
void duskSky(engine::Engine& e) {
  auto& g = engine::graphics(e);
  engine::Ref<engine::Material> sky = g.findMaterial("MenuSky");
  if (!sky) {
    sky = g.createMaterial("MenuSky", "Sky");
    if (auto* m = sky.get()) {
      // The defaults go in first, because applied later they could overwrite the dusk colours
      // below.
      engine::applyDefaultSky(*m);
      m->setColor("_SkyColor", {0.16f, 0.24f, 0.42f, 1});
      m->setColor("_HorizonColor", {0.98f, 0.64f, 0.38f, 1});
      m->setColor("_GroundColor", {0.3f, 0.24f, 0.2f, 1});
      m->setFloat("_SunSize", 3.0f);
    }
  }
  g.setSkyMaterial(sky);
  g.environment().fog.enabled = true;
  g.environment().fog.matchSky = true;
  g.environment().fog.density = 0.012f;

  SceneObject& sun = e.world().createObject("Sun");
  sun.transform().setEulerAngles({14, 160, 0});
  auto& light = sun.addComponent<engine::Light>();
  light.color = {1.0f, 0.8f, 0.6f, 1};
  light.intensity = 1.1f;
}

TerrainDef showcaseGround() {
  TerrainDef t;
  t.seed = 11;
  t.size = 160;
  // 81 samples a side make 80 cells, so 160 m of ground gets a 2 m grid.
  t.resolution = 81;
  t.heightScale = 7;
  t.frequency = 0.018f;
  // A flat strip through the middle for the pickup to stand on.
  t.track = {{-80, -6}, {0, 0}, {80, 10}};
  t.trackWidth = 16;
  t.trackFlatness = 0.85f;
  return t;
}

void ground(engine::Engine& e, const TerrainDef& def) {
  SceneObject& o = e.world().createObject("ShowcaseTerrain");
  const float half = terrainHalfSize(def);
  // Shifted back by half its size, so the grid that starts at the object's corner is centred on
  // the origin, where the pickup stands.
  o.transform().setPosition({-half, 0, -half});
  o.setStatic(true);
  engine::HeightField field;
  field.columns = def.resolution;
  field.rows = def.resolution;
  // There is one cell fewer than there are samples, so the resolution has to be at least 2 to
  // avoid a division by zero.
  field.cellSize = def.size / static_cast<float>(def.resolution - 1);
  field.heights = terrainHeights(def);
  engine::TerrainPalette palette;
  palette.low = {0.52f, 0.4f, 0.26f, 1};
  palette.high = {0.44f, 0.46f, 0.26f, 1};
  palette.lowHeight = -def.heightScale * 0.5f;
  palette.highHeight = def.heightScale;
  auto& r = o.addComponent<engine::MeshRenderer>();
  r.mesh = engine::makeTerrainMesh(field, palette, 6.0f);
  r.material = models::material(e, "ShowcaseTerrain", {1, 1, 1, 1});
  r.castShadows = false;
}

// A pickup from primitives: body, cabin with dark glass, bed, bumpers, roof lamps and
// four chunky wheels. Its origin is on the ground between the wheels; +Z is forward.
void pickup(engine::Engine& e, SceneObject& root) {
  const auto paint = models::material(e, "ShowcasePaint", {0.86f, 0.32f, 0.12f, 1});
  const auto glass = models::material(e, "ShowcaseGlass", {0.1f, 0.13f, 0.16f, 1});
  const auto trim = models::material(e, "ShowcaseTrim", {0.16f, 0.17f, 0.18f, 1});
  const auto tyre = models::material(e, "ShowcaseTyre", {0.07f, 0.07f, 0.08f, 1});
  const auto rim = models::material(e, "ShowcaseRim", {0.72f, 0.74f, 0.76f, 1});
  const auto lamp = models::material(e, "ShowcaseLamp", {1.0f, 0.72f, 0.2f, 1}, 1.5f);
  // One box and one cylinder serve the whole model; the scales given to part() are therefore sizes
  // in metres.
  const auto cube = engine::makeBoxMesh();
  const auto wheel = engine::makeCylinderMesh(0.5f, 1.0f, 20);

  models::part(e, root, "Body", cube, paint, {0, 0.95f, 0}, {2.0f, 0.62f, 4.6f});
  models::part(e, root, "Cabin", cube, paint, {0, 1.62f, 0.25f}, {1.84f, 0.76f, 1.9f});
  // The cabin's front face is at 0.25 + 0.95 = 1.20 and the glass reaches 1.23; sticking out a
  // little keeps the two surfaces from flickering through each other. The side windows and
  // headlights do the same.
  models::part(e, root, "Windscreen", cube, glass, {0, 1.64f, 1.21f}, {1.7f, 0.6f, 0.04f});
  models::part(e, root, "WindowLeft", cube, glass, {-0.93f, 1.66f, 0.25f}, {0.04f, 0.5f, 1.6f});
  models::part(e, root, "WindowRight", cube, glass, {0.93f, 1.66f, 0.25f}, {0.04f, 0.5f, 1.6f});
  models::part(e, root, "BedFloor", cube, trim, {0, 1.27f, -1.55f}, {1.8f, 0.04f, 1.4f});
  models::part(e, root, "BumperFront", cube, trim, {0, 0.7f, 2.36f}, {2.1f, 0.26f, 0.22f});
  models::part(e, root, "BumperRear", cube, trim, {0, 0.7f, -2.36f}, {2.1f, 0.26f, 0.22f});
  models::part(e, root, "RoofLamps", cube, lamp, {0, 2.04f, 0.6f}, {1.3f, 0.1f, 0.16f});
  models::part(e, root, "HeadlightLeft", cube, lamp, {-0.7f, 1.0f, 2.31f}, {0.34f, 0.16f, 0.04f});
  models::part(e, root, "HeadlightRight", cube, lamp, {0.7f, 1.0f, 2.31f}, {0.34f, 0.16f, 0.04f});
  const float wheelX = 1.08f;
  const float wheelZ = 1.5f;
  for (int i = 0; i < 4; ++i) {
    // Odd wheels are on the +X side and the first two are at the front. The centre height of 0.52
    // is half the tyre's 1.04 diameter, so the tread touches y = 0; change the two together.
    const Vec3 at{i % 2 ? wheelX : -wheelX, 0.52f, i < 2 ? wheelZ : -wheelZ};
    models::part(e, root, "Tyre", wheel, tyre, at, {1.04f, 0.42f, 1.04f}, {0, 0, 90});
    // Moved outwards by 0.05, the narrower rim ends 0.23 from the wheel's centre against the
    // tyre's 0.21, so it shows on the outer side.
    models::part(e, root, "Rim", wheel, rim, at + Vec3{i % 2 ? 0.05f : -0.05f, 0, 0}, {0.56f, 0.36f, 0.56f},
                 {0, 0, 90});
  }
}

}  // namespace

void buildMenuShowcase(engine::Engine& e) {
  duskSky(e);
  const TerrainDef def = showcaseGround();
  ground(e, def);
  SceneObject& truck = e.world().createObject("ShowcaseVehicle");
  truck.transform().setPosition({0, terrainHeight(def, 0, 0), 0});
  truck.transform().setEulerAngles({0, 30, 0});
  pickup(e, truck);

  SceneObject& cameraObject = e.world().createObject("ShowcaseCamera");
  auto& camera = cameraObject.addComponent<engine::Camera>();
  camera.fieldOfView = 40;
  camera.isMainCamera = true;
  auto& orbit = cameraObject.addComponent<ShowcaseOrbit>();
  // Read after the pickup has its position; the extra metre aims at the body instead of the ground
  // under it.
  orbit.target = truck.transform().position() + Vec3{0, 1.0f, 0};
  orbit.radius = 12.5f;
  orbit.height = 2.4f;
  // The pickup's nose is turned to 30 degrees, so 70 starts the camera 40 degrees off the nose.
  orbit.angleDeg = 70;  // a front three-quarter view to begin with
  // The fields were changed after the component was added, so the pose is worked out again here
  // instead of waiting for the first late update.
  orbit.place();
}

}  // namespace offroad
