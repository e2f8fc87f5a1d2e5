// Golden image: a small lit scene rendered headless must match the stored picture.
// Set OFFROAD_UPDATE_GOLDEN=1 to rewrite the stored picture after an intended change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/render/camera.h"
#include "platform/render/gl/shader_text.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/scene/engine.h"
#include "support/golden_screens.h"

namespace {

namespace fs = std::filesystem;

const fs::path GoldenPath = fs::path(OFFROAD_SOURCE_TESTS) / "platform/render/golden/small_scene.png";

using testsupport::Picture;

// A sky, a sun, fog, a ground plane, a lit box and a sphere, seen from a fixed pose.
void buildScene(engine::Engine& e) {
  auto& g = engine::graphics(e);
  auto sky = g.createMaterial("GoldenSky", "Sky");
  g.setSkyMaterial(sky);
  g.environment().fog.enabled = true;

  auto& sun = e.world().createObject("Sun");
  sun.transform().setEulerAngles({50, 30, 0});
  sun.addComponent<engine::Light>();

  auto place = [&](const char* name, engine::MeshPtr mesh, engine::Vec3 at, engine::Color color) {
    auto& o = e.world().createObject(name);
    o.transform().setPosition(at);
    auto& r = o.addComponent<engine::MeshRenderer>();
    r.mesh = std::move(mesh);
    r.material = g.createMaterial(std::string(name) + "Paint", "Standard");
    r.material.get()->setMainColor(color);
  };
  place("Ground", engine::makePlaneMesh({40, 40}), {0, 0, 0}, {0.35f, 0.55f, 0.25f, 1});
  place("Crate", engine::makeBoxMesh({2, 2, 2}), {-1.5f, 1, 4}, {1.0f, 0.69f, 0.13f, 1});
  place("Ball", engine::makeSphereMesh(1.0f), {2, 1, 6}, {0.9f, 0.3f, 0.3f, 1});

  auto& camObj = e.world().createObject("Camera");
  camObj.transform().setPosition({0, 3, -6});
  camObj.transform().lookAt({0, 1, 4});
  auto& cam = camObj.addComponent<engine::Camera>();
  cam.clearMode = engine::ClearMode::Sky;
}

// Software rasterisers may round a few edge pixels differently: a small channel
// tolerance everywhere and a handful of pixels beyond it.
void expectAlike(const Picture& got, const Picture& want) {
  ASSERT_EQ(got.width, want.width);
  ASSERT_EQ(got.height, want.height);
  constexpr int Tolerance = 12;
  size_t off = 0;
  int worst = 0;
  for (size_t i = 0; i < got.rgba.size(); i += 4) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(got.rgba[i + c]) - int(want.rgba[i + c])));
    worst = std::max(worst, d);
    if (d > Tolerance) ++off;
  }
  const size_t pixels = got.rgba.size() / 4;
  EXPECT_LE(off, pixels / 500) << off << " of " << pixels << " pixels differ by more than " << Tolerance
                               << " (worst " << worst << ")";
}

// The scene drawn once by a headless renderer of the given flavour, saved to `shot`.
// False when this machine cannot make such a context.
bool renderScene(bool openGlEs, const fs::path& shot, std::string& why) {
  engine::EngineConfig config;
  config.screenWidth = 320;
  config.screenHeight = 180;
  engine::Engine e(config);
  std::string error;
  auto renderer = engine::createGlRenderSystem(e, engine::RenderBackend::Headless, error, openGlEs);
  if (!renderer) {
    why = error;
    return false;
  }
  if (engine::gl::currentContextIsEs() != openGlEs) {
    why = "the context made is not of the flavour asked for";
    ADD_FAILURE() << why;
    return false;
  }
  e.addSubsystem(std::move(renderer));
  e.app().setQualityLevel(1);
  buildScene(e);
  e.runFrame();
  EXPECT_TRUE(engine::saveScreenshot(e, shot.string()));
  return true;
}

TEST(GoldenImage, SmallLitSceneMatchesStoredPicture) {
  const fs::path shot = fs::temp_directory_path() / ("offroad_golden_" + std::to_string(::getpid()) + ".png");
  std::string why;
  if (!renderScene(false, shot, why))
    GTEST_SKIP() << "no OpenGL context could be created (EGL surfaceless): " << why;
  if (std::getenv("OFFROAD_UPDATE_GOLDEN")) {
    fs::copy_file(shot, GoldenPath, fs::copy_options::overwrite_existing);
    GTEST_SKIP() << "golden picture rewritten: " << GoldenPath;
  }
  Picture got, want;
  ASSERT_TRUE(testsupport::loadPicture(shot, got));
  fs::remove(shot);
  ASSERT_TRUE(testsupport::loadPicture(GoldenPath, want)) << "missing " << GoldenPath << " (run with OFFROAD_UPDATE_GOLDEN=1)";
  expectAlike(got, want);
}

// A phone's OpenGL ES 3.0 draws the picture the desktop context draws. The driver is
// held to 3.0, so nothing of a later ES version slips in.
TEST(GoldenImage, OpenGlEs30ContextDrawsTheDesktopPicture) {
  setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 0);
  const std::string base = "offroad_golden_" + std::to_string(::getpid());
  const fs::path desktopShot = fs::temp_directory_path() / (base + "_desktop.png");
  const fs::path esShot = fs::temp_directory_path() / (base + "_es.png");
  std::string why;
  if (!renderScene(false, desktopShot, why)) GTEST_SKIP() << "no desktop OpenGL context here: " << why;
  if (!renderScene(true, esShot, why)) GTEST_SKIP() << "no OpenGL ES 3.0 context here: " << why;
  Picture desktop, es, want;
  ASSERT_TRUE(testsupport::loadPicture(desktopShot, desktop));
  ASSERT_TRUE(testsupport::loadPicture(esShot, es));
  fs::remove(desktopShot);
  fs::remove(esShot);
  ASSERT_TRUE(testsupport::loadPicture(GoldenPath, want));
  {
    SCOPED_TRACE("ES against desktop");
    expectAlike(es, desktop);
  }
  {
    SCOPED_TRACE("ES against the stored picture");
    expectAlike(es, want);
  }
}

}  // namespace
