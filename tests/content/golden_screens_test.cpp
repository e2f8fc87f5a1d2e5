// Golden images of the world's look (see support/golden_screens.h): each vehicle on its
// own, and a stretch of the first level in each season's ground.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <string>
#include <vector>

#include "content/levels/level_loader.h"
#include "content/levels/prop_models.h"
#include "content/levels/terrain_look.h"
#include "content/levels/terrain_shape.h"
#include "content/vehicles/vehicle_loader.h"
#include "content/vehicles/vehicle_template.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/shader_library.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "support/golden_screens.h"

namespace offroad {
namespace {

using testsupport::expectMatchesGolden;

// A headless engine at the pictures' size with the default sky and a sun; null when no
// OpenGL context can be made here.
std::unique_ptr<engine::Engine> headless() {
  engine::EngineConfig config;
  config.screenWidth = 640;
  config.screenHeight = 360;
  config.assetsDir = OFFROAD_SOURCE_ASSETS;
  auto e = std::make_unique<engine::Engine>(config);
  auto& renderer = e->addSubsystem(engine::createRenderSystem(*e, engine::RenderBackend::Headless));
  // The system may come back with a backend other than the one asked for, so the result is
  // checked. Callers must test for null before using the engine.
  if (renderer.backend() != engine::RenderBackend::Headless) return nullptr;
  // Fixed here so that the pictures do not depend on a default quality level.
  e->app().setQualityLevel(2);
  auto& g = engine::graphics(*e);
  auto sky = g.createMaterial("GoldenSky", "Sky");
  engine::applyDefaultSky(*sky.get());
  g.setSkyMaterial(sky);
  g.environment().fog.enabled = true;
  g.environment().fog.density = 0.004f;
  auto& sun = e->world().createObject("Sun");
  sun.transform().setEulerAngles({42, 35, 0});
  sun.addComponent<engine::Light>();
  return e;
}

// The position is set before lookAt, because the direction is worked out from where the camera
// stands. The world owns the object; the reference is valid as long as the engine lives.
engine::Camera& camera(engine::Engine& e, engine::Vec3 at, engine::Vec3 target, float fov) {
  auto& o = e.world().createObject("Camera");
  o.transform().setPosition(at);
  o.transform().lookAt(target);
  auto& cam = o.addComponent<engine::Camera>();
  cam.clearMode = engine::ClearMode::Sky;
  cam.fieldOfView = fov;
  return cam;
}

TEST(GoldenScreens, EachVehicle) {
  const VehicleSetLoad set = loadVehicles(OFFROAD_SOURCE_ASSETS);
  ASSERT_FALSE(set.error) << set.error->message();
  for (const VehicleDef& v : set.vehicles) {
    SCOPED_TRACE(v.name);
    // A new engine for each vehicle keeps the previous car, ground and camera out of the picture.
    auto e = headless();
    if (!e) GTEST_SKIP() << "no OpenGL context could be made here (EGL surfaceless)";
    auto& ground = e->world().createObject("Ground");
    auto& r = ground.addComponent<engine::MeshRenderer>();
    // Plain ground: no road, sand or rock in the blend weights.
    auto plane = std::make_shared<engine::Mesh>(*engine::makePlaneMesh({60, 60}, 8));
    // One colour for each vertex, all the same, so the ground looks even. The colours go into a
    // copy of the plane, which leaves the mesh from makePlaneMesh as it was.
    plane->colors.assign(plane->positions.size(), engine::Color{0, 0, 0, 0.5f});
    r.mesh = plane;
    r.material = groundMaterial(*e, GroundSeason::Green);
    engine::SceneObject& car = vehicleShowModel(*e, nullptr, v);
    car.transform().setEulerAngles({0, 0, 0});
    // Takes the larger of length and a height measure, so tall vehicles fit as well as long ones.
    // A length of 4 with the centre at 1 gives 4 and a camera at (3.8, 2.4, 4.8); with the centre
    // at 2 it gives 5.2.
    const float size = std::max(v.tuning.chassisSize.z, v.tuning.chassisCenter.y * 2.6f);
    camera(*e, {size * 0.95f, size * 0.6f, size * 1.2f}, {0, v.tuning.chassisCenter.y * 0.8f, 0}, 40);
    // The picture is named after the model, so vehicles need different models to have pictures of
    // their own.
    expectMatchesGolden(*e, "vehicle_" + v.model);
  }
}

TEST(GoldenScreens, EachSeasonOnTheFirstLevel) {
  const LevelSetLoad set = loadLevelSet(OFFROAD_SOURCE_ASSETS, 0);
  ASSERT_FALSE(set.error) << set.error->message();
  const TerrainDef& t = set.levels.at(0).terrain;
  struct Season {
    GroundSeason season;
    const char* name;
  };
  // Terrain, props, car and camera are the same in each round; only the ground material changes,
  // so the pictures differ by season alone.
  for (const Season& s : {Season{GroundSeason::Green, "green"}, Season{GroundSeason::Winter, "winter"},
                          Season{GroundSeason::Desert, "desert"}}) {
    SCOPED_TRACE(s.name);
    auto e = headless();
    if (!e) GTEST_SKIP() << "no OpenGL context could be made here (EGL surfaceless)";
    auto& ground = e->world().createObject("Terrain");
    const float half = terrainHalfSize(t);
    // Moves the ground back by half its size on x and z, which puts the world origin in its
    // middle, where the car and camera are placed.
    ground.transform().setPosition({-half, 0, -half});
    engine::HeightField field;
    field.columns = field.rows = t.resolution;
    // A row of n points has n - 1 gaps: 101 points over 200 units lie 2 apart.
    field.cellSize = t.size / static_cast<float>(t.resolution - 1);
    field.heights = terrainHeights(t);
    auto& r = ground.addComponent<engine::MeshRenderer>();
    r.mesh = terrainMesh(t, field);
    r.material = groundMaterial(*e, s.season);
    r.castShadows = false;
    // The level's own props, and a few more of each kind beside the road.
    for (const PropDef& p : set.levels.at(0).props) {
      auto& o = e->world().createObject("Prop");
      o.transform().setPosition(groundedPosition(t, p.pose.position));
      o.transform().setLocalScale({p.scale, p.scale, p.scale});
      models::prop(*e, o, p.kind);
    }
    // Only x and z are given. The height is read from the terrain below, so these props stay on
    // the ground if the level's shape changes.
    const struct {
      PropKind kind;
      float x, z;
    } extra[] = {{PropKind::Rock, -9, 18}, {PropKind::Fence, 12, 14}, {PropKind::Tree, -14, 30}, {PropKind::Hut, 20, 38}};
    for (const auto& x : extra) {
      auto& o = e->world().createObject("Extra");
      o.transform().setPosition({x.x, terrainHeight(t, x.x, x.z), x.z});
      models::prop(*e, o, x.kind);
    }
    engine::SceneObject& car = vehicleShowModel(*e, nullptr, loadVehicles(OFFROAD_SOURCE_ASSETS).vehicles.at(0));
    // The car stands at z = 6, between the camera at z = -4 and the point it looks at, z = 20.
    car.transform().setPosition({0, terrainHeight(t, 0, 6), 6});
    // Both heights are relative to the ground beneath them, so a hill cannot swallow the camera:
    // with ground at 2 under it, the camera is at 5.2.
    camera(*e, {3, terrainHeight(t, 3, -4) + 3.2f, -4}, {0, terrainHeight(t, 0, 20) + 1, 20}, 55);
    expectMatchesGolden(*e, std::string("environment_") + s.name);
  }
}

}  // namespace
}  // namespace offroad
