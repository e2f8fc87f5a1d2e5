// Authoring aid: renders every model under <assets>/models headless, each from the front
// three-quarter and the rear three-quarter view, into OUT_DIR/<model>_front.png and
// _rear.png, and all of them side by side into OUT_DIR/sheet.png, so a change to the
// model script can be looked at before it is committed.
// Usage: offroad_model_sheet ASSETS_DIR OUT_DIR [MODEL...]
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_instance.h"
#include "platform/render/model_library.h"
#include "platform/render/render_system.h"
#include "platform/render/shader_library.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace fs = std::filesystem;

namespace {

constexpr int ShotWidth = 480, ShotHeight = 300;

// Pairs of views, one model a row.
void writeSheet(const fs::path& out, const std::vector<std::string>& names) {
  const int w = ShotWidth * 2, h = ShotHeight * static_cast<int>(names.size());
  // Starts all black, so a cell whose picture cannot be loaded stays black and the other rows keep
  // their places.
  std::vector<unsigned char> sheet(static_cast<size_t>(w) * h * 3, 0);
  for (size_t row = 0; row < names.size(); ++row)
    for (int col = 0; col < 2; ++col) {
      const fs::path shot = out / (names[row] + (col ? "_rear.png" : "_front.png"));
      int sw = 0, sh = 0, n = 0;
      unsigned char* px = stbi_load(shot.string().c_str(), &sw, &sh, &n, 3);
      if (!px) continue;
      // Copying is clamped to the cell, so a picture of another size cannot spill into its
      // neighbours. The target offset is in bytes: the top left of the rear view in row 1 is ((300
      // + 0) * 960 + 480) * 3 = 865440.
      for (int y = 0; y < std::min(sh, ShotHeight); ++y)
        std::copy(px + static_cast<size_t>(y) * sw * 3, px + static_cast<size_t>(y) * sw * 3 + std::min(sw, ShotWidth) * 3,
                  sheet.begin() + ((static_cast<long>(row) * ShotHeight + y) * w + col * ShotWidth) * 3);
      stbi_image_free(px);
    }
  stbi_write_png((out / "sheet.png").string().c_str(), w, h, 3, sheet.data(), w * 3);
}

// Uses a new engine for each model, so objects from one never appear in another's picture. False
// means that the backend is not headless, the model was not found or a picture could not be saved;
// in the last case the front view may already be in the output directory.
bool render(const std::string& assets, const std::string& name, const fs::path& out) {
  engine::EngineConfig config;
  config.screenWidth = ShotWidth;
  config.screenHeight = ShotHeight;
  config.assetsDir = assets;
  engine::Engine e(config);
  auto& renderer = e.addSubsystem(engine::createRenderSystem(e, engine::RenderBackend::Headless));
  if (renderer.backend() != engine::RenderBackend::Headless) return false;
  engine::ModelPtr model = engine::models(e).get(name);
  if (!model) return false;
  auto& g = engine::graphics(e);
  auto sky = g.createMaterial("SheetSky", "Sky");
  engine::applyDefaultSky(*sky.get());
  // The camera below clears to the sky, so the sky material is set before the first frame.
  g.setSkyMaterial(sky);
  auto& sun = e.world().createObject("Sun");
  sun.transform().setEulerAngles({50, 30, 0});
  sun.addComponent<engine::Light>();
  auto& ground = e.world().createObject("Ground");
  auto& gr = ground.addComponent<engine::MeshRenderer>();
  gr.mesh = engine::makePlaneMesh({200, 200});
  gr.material = g.createMaterial("SheetGround", "Standard");
  gr.material.get()->setMainColor({0.45f, 0.55f, 0.35f, 1});
  auto& holder = e.world().createObject("Model");
  engine::instantiateModel(e, *model, holder);
  const engine::Bounds b = model->bounds();
  // The largest extent sets the camera distance, so models of different sizes fill a similar part
  // of the picture. The floor of 0.5 keeps the camera from closing in on a tiny or flat model.
  const float size = std::max({b.max.x - b.min.x, b.max.y - b.min.y, b.max.z - b.min.z, 0.5f});
  auto& camObj = e.world().createObject("Camera");
  auto& cam = camObj.addComponent<engine::Camera>();
  cam.clearMode = engine::ClearMode::Sky;
  cam.fieldOfView = 40;
  int shot = 0;
  for (const char* view : {"front", "rear"}) {
    const float side = shot == 0 ? 1.0f : -1.0f;
    const engine::Vec3 c = b.center();
    // The rear view mirrors x and z and keeps the height. For a model 4 units long the offsets
    // from its centre are (3.6, 2.2, 5) and (-3.6, 2.2, -5).
    camObj.transform().setPosition(c + engine::Vec3(size * 0.9f * side, size * 0.55f, size * 1.25f * side));
    camObj.transform().lookAt(c);
    e.runFrame();
    if (!engine::saveScreenshot(e, (out / (name + "_" + view + ".png")).string())) return false;
    ++shot;
  }
  std::printf("%s: %zu triangles, %zu nodes, %zu materials\n", name.c_str(), model->triangleCount(),
              model->nodes.size(), model->materials.size());
  return true;
}

}  // namespace

// Exits with 2 on wrong usage, 1 when at least one model failed and 0 otherwise.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s ASSETS_DIR OUT_DIR [MODEL...]\n", argv[0]);
    return 2;
  }
  const std::string assets = argv[1];
  const fs::path out = argv[2];
  fs::create_directories(out);
  std::vector<std::string> names;
  for (int i = 3; i < argc; ++i) names.emplace_back(argv[i]);
  // With no models named, takes every .glb in the models directory; the file name without its
  // extension is the name that render() looks up.
  if (names.empty())
    for (const auto& f : fs::directory_iterator(fs::path(assets) / "models"))
      if (f.path().extension() == ".glb") names.push_back(f.path().stem().string());
  // Directory order is unspecified, so sorting keeps the sheet's rows the same between runs.
  // Models named on the command line are sorted too.
  std::sort(names.begin(), names.end());
  int failed = 0;
  for (const std::string& n : names)
    if (!render(assets, n, out)) {
      std::fprintf(stderr, "%s: could not be rendered\n", n.c_str());
      ++failed;
    }
  // Has to come after the loop, since it reads the saved views back from the output directory. It
  // runs even when some models failed, so the sheet still shows the rest.
  writeSheet(out, names);
  return failed ? 1 : 0;
}
