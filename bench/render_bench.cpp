// Cost of a rendered frame: a 1280x720 driving scene (a 256x256 terrain in chunks, 200
// props, a vehicle, the in-level HUD) drawn headless, at each quality level, and the
// same scene through the null renderer (the CPU side alone). Set OFFROAD_BENCH_SHOT to
// a PNG path to save the frame for a look.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench_util.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

float hash(int x, int z) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>(h & 0xffffu) / 65535.0f;
}

float valueNoise(float x, float z) {
  const int ix = static_cast<int>(std::floor(x)), iz = static_cast<int>(std::floor(z));
  const float fx = engine::smoothStep01(x - ix), fz = engine::smoothStep01(z - iz);
  const float a = engine::lerp(hash(ix, iz), hash(ix + 1, iz), fx);
  const float b = engine::lerp(hash(ix, iz + 1), hash(ix + 1, iz + 1), fx);
  return engine::lerp(a, b, fz);
}

engine::HeightField hills(int size) {
  engine::HeightField f;
  f.columns = f.rows = size;
  f.cellSize = 1;
  for (int z = 0; z < size; ++z)
    for (int x = 0; x < size; ++x) {
      const float h = valueNoise(x / 40.0f, z / 40.0f) * 14 + valueNoise(x / 13.0f, z / 13.0f) * 3 +
                      std::pow(valueNoise(x / 70.0f + 3, z / 70.0f), 3.0f) * 30;
      f.heights.push_back(h);
    }
  return f;
}

engine::Ref<engine::Material> paint(engine::Engine& e, const char* name, Color c, float smooth = 0.15f) {
  auto m = engine::graphics(e).createMaterial(name, "Standard");
  m->setMainColor(c);
  m->setFloat("_Smoothness", smooth);
  return m;
}

engine::MeshRenderer& part(engine::Engine& e, engine::SceneObject* parent, const engine::MeshPtr& mesh,
                           const engine::Ref<engine::Material>& mat, Vec3 at, Vec3 scale = {1, 1, 1},
                           Vec3 euler = {0, 0, 0}) {
  auto& o = e.world().createObject("Part", parent);
  o.transform().setLocalPosition(at);
  o.transform().setLocalScale(scale);
  o.transform().setLocalEulerAngles(euler);
  auto& r = o.addComponent<engine::MeshRenderer>();
  r.mesh = mesh;
  r.material = mat;
  return r;
}

engine::SceneObject& uiElement(engine::Engine& e, engine::SceneObject& parent, const char* name, Vec2 anchor,
                               Vec2 pos, Vec2 size) {
  auto& o = e.world().createObject(name, &parent);
  auto& r = o.addComponent<engine::UiRect>();
  r.anchorMin = r.anchorMax = anchor;
  r.pivot = anchor;
  r.anchoredPosition = pos;
  r.sizeDelta = size;
  return o;
}

const Color Slate{0x1E / 255.0f, 0x2A / 255.0f, 0x33 / 255.0f, 0.92f};
const Color Amber{1, 0xB0 / 255.0f, 0x20 / 255.0f, 1};

engine::SceneObject& panel(engine::Engine& e, engine::SceneObject& parent, const char* name, Vec2 anchor, Vec2 pos,
                           Vec2 size, Color color = Slate) {
  auto& o = uiElement(e, parent, name, anchor, pos, size);
  auto& img = o.addComponent<engine::Image>();
  img.color = color;
  img.cornerRadius = 16;
  return o;
}

void icon(engine::Engine& e, engine::SceneObject& parent, const char* sprite, Vec2 size, Color c = {1, 1, 1, 1}) {
  auto& o = uiElement(e, parent, sprite, {0.5f, 0.5f}, {0, 0}, size);
  auto& img = o.addComponent<engine::Image>();
  img.sprite = sprite;
  img.color = c;
  img.raycastTarget = false;
}

void label(engine::Engine& e, engine::SceneObject& parent, const std::string& text, float size, bool bold,
           Vec2 pos = {0, 0}, Vec2 box = {400, 60}) {
  auto& o = uiElement(e, parent, "Label", {0.5f, 0.5f}, pos, box);
  auto& t = o.addComponent<engine::Text>();
  t.text = text;
  t.fontSize = size;
  t.bold = bold;
}

void roundButton(engine::Engine& e, engine::SceneObject& canvas, const char* name, const char* sprite, Vec2 anchor,
                 Vec2 pos, float size, Color color = Slate) {
  auto& b = panel(e, canvas, name, anchor, pos, {size, size}, color);
  b.getComponent<engine::Image>()->cornerRadius = size / 2;
  b.addComponent<engine::Button>();
  icon(e, b, sprite, {size * 0.6f, size * 0.6f});
}

void buildHud(engine::Engine& e) {
  auto& canvas = e.world().createObject("HudCanvas");
  canvas.addComponent<engine::UiRect>();
  canvas.addComponent<engine::Canvas>();
  roundButton(e, canvas, "PauseButton", "pause", {0, 1}, {40, -40}, 96);
  auto& coins = panel(e, canvas, "Coins", {1, 1}, {-40, -40}, {230, 76});
  {
    auto& c = uiElement(e, coins, "CoinIcon", {0, 0.5f}, {14, 0}, {52, 52});
    auto& img = c.addComponent<engine::Image>();
    img.sprite = "coin";
    img.color = Amber;
    label(e, coins, "1250", 36, true, {30, 0}, {150, 60});
  }
  auto& timer = panel(e, canvas, "Countdown", {0.5f, 1}, {0, -40}, {220, 84});
  label(e, timer, "01:24", 48, true, {0, 0}, {220, 84});
  auto& objective = panel(e, canvas, "Objective", {0.5f, 1}, {0, -136}, {560, 56});
  label(e, objective, "Reach the checkpoint before time runs out", 22, false, {0, 0}, {540, 56});
  {
    auto& o = uiElement(e, canvas, "SteeringWheel", {0, 0}, {40, 40}, {220, 220});
    auto& img = o.addComponent<engine::Image>();
    img.sprite = "steering_wheel";
    img.color = {1, 1, 1, 0.85f};
    o.addComponent<engine::Button>();
  }
  for (int i = 0; i < 2; ++i) {
    auto& pedal = uiElement(e, canvas, i ? "Throttle" : "Brake", {1, 0}, {-40.0f - i * 0 - (1 - i) * 150.0f, 40},
                            {120, 180});
    auto& img = pedal.addComponent<engine::Image>();
    img.sprite = "pedal";
    img.color = i ? Amber : Color(0.9f, 0.92f, 0.95f, 0.9f);
    pedal.addComponent<engine::Button>();
  }
  const char* side[] = {"horn", "siren", "camera", "reset"};
  for (int i = 0; i < 4; ++i) roundButton(e, canvas, side[i], side[i], {1, 0.5f}, {-40, 250.0f - i * 106}, 96);
}

void buildScene(engine::Engine& e) {
  engine::Graphics& g = engine::graphics(e);
  g.environment().fog.enabled = true;
  g.environment().fog.density = 0.0045f;
  auto& sun = e.world().createObject("Sun");
  sun.transform().setEulerAngles({38, -40, 0});
  sun.addComponent<engine::Light>().intensity = 1.05f;

  const engine::HeightField field = hills(256);
  engine::TerrainPalette palette;
  palette.highHeight = 30;
  auto ground = paint(e, "Ground", {1, 1, 1, 1}, 0);
  for (int cz = 0; cz < 4; ++cz)
    for (int cx = 0; cx < 4; ++cx) {
      auto& o = e.world().createObject("TerrainChunk");
      auto& r = o.addComponent<engine::MeshRenderer>();
      engine::TerrainMeshOptions opt;
      opt.x0 = cx * 64;
      opt.z0 = cz * 64;
      opt.cellsX = opt.cellsZ = 64;
      opt.skirtDepth = 1.5f;
      r.mesh = engine::makeTerrainMesh(field, palette, opt);
      opt.step = 2;
      r.lods.push_back({engine::makeTerrainMesh(field, palette, opt), 60});
      opt.step = 4;
      r.lods.push_back({engine::makeTerrainMesh(field, palette, opt), 130});
      r.material = ground;
      r.castShadows = false;  // gentle hills: the props and the vehicle carry the shadows
    }

  // 200 props: trees (trunk and crown) and rocks.
  const auto trunk = engine::makeCylinderMesh(0.18f, 2, 8);
  const auto crown = engine::makeConeMesh(1.2f, 3.2f, 10);
  const auto rock = engine::makeSphereMesh(0.8f, 10, 6);
  auto bark = paint(e, "Bark", {0.42f, 0.3f, 0.2f, 1});
  auto leaves = paint(e, "Leaves", {0.2f, 0.45f, 0.22f, 1});
  auto stone = paint(e, "Stone", {0.55f, 0.53f, 0.5f, 1});
  for (int i = 0; i < 200; ++i) {
    const float x = 60 + hash(i, 1) * 150, z = 40 + hash(i, 2) * 170;
    const float y = field.sample(x, z);
    auto& prop = e.world().createObject("Prop");
    prop.transform().setPosition({x, y, z});
    prop.transform().setEulerAngles({0, hash(i, 3) * 360, 0});
    if (i % 4 != 3) {
      const float s = 0.8f + hash(i, 4) * 0.6f;
      prop.transform().setLocalScale({s, s, s});
      part(e, &prop, trunk, bark, {0, 1, 0}).drawDistance = 160;
      part(e, &prop, crown, leaves, {0, 1.6f, 0}).drawDistance = 160;
    } else {
      part(e, &prop, rock, stone, {0, 0.2f, 0}, {1 + hash(i, 5), 0.7f, 1 + hash(i, 6)}).drawDistance = 120;
    }
  }

  // The vehicle, and the chase camera behind it.
  const Vec3 carAt{128, field.sample(128, 60) + 0.55f, 60};
  auto& car = e.world().createObject("PlayerCar");
  car.transform().setPosition(carAt);
  car.transform().setEulerAngles({0, 20, 0});
  const auto cube = engine::makeBoxMesh();
  const auto wheel = engine::makeCylinderMesh(0.42f, 0.3f, 16);
  auto body = paint(e, "Body", {0.85f, 0.2f, 0.15f, 1}, 0.6f);
  auto glass = paint(e, "Glass", {0.15f, 0.2f, 0.25f, 1}, 0.8f);
  auto tyre = paint(e, "Tyre", {0.12f, 0.12f, 0.12f, 1}, 0.1f);
  part(e, &car, cube, body, {0, 0.45f, 0}, {1.9f, 0.6f, 4.2f});
  part(e, &car, cube, glass, {0, 1.05f, -0.3f}, {1.7f, 0.6f, 2.0f});
  for (int i = 0; i < 4; ++i)
    part(e, &car, wheel, tyre, {i % 2 ? 0.95f : -0.95f, 0.1f, i < 2 ? 1.35f : -1.35f}, {1, 1, 1}, {0, 0, 90});
  auto& camObject = e.world().createObject("VehicleCamera");
  const Vec3 behind = car.transform().transformPoint({0, 3.2f, -8});
  camObject.transform().setPosition(behind);
  camObject.transform().lookAt(carAt + Vec3(0, 1.2f, 0) + car.transform().forward() * 6.0f);
  auto& cam = camObject.addComponent<engine::Camera>();
  cam.isMainCamera = true;
  cam.farClip = 400;

  buildHud(e);
}

void runScene(benchmark::State& state, engine::RenderBackend kind, int quality) {
  engine::Engine e;
  auto& renderer = e.addSubsystem(engine::createRenderSystem(e, kind));
  if (renderer.backend() != kind) {
    state.SkipWithError("this renderer cannot start here");
    return;
  }
  e.addSubsystem(std::make_unique<engine::UiSystem>());
  e.app().setQualityLevel(quality);
  buildScene(e);
  for (int i = 0; i < 3; ++i) e.runFrame();  // first frames upload meshes and compile shaders
  renderer.waitForGpu();
  {
    benchutil::FrameShare share(state);
    for (auto _ : state) {
      e.runFrame();
      renderer.waitForGpu();
    }
  }
  const engine::RenderStats& s = renderer.lastFrameStats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["renderers"] = s.renderers;
  state.counters["triangles"] = static_cast<double>(s.triangles);
  if (const char* shot = std::getenv("OFFROAD_BENCH_SHOT"); shot && kind == engine::RenderBackend::Headless)
    engine::saveScreenshot(e, std::string(shot) + "_q" + std::to_string(quality) + ".png");
}

void BM_DrivingSceneHeadless(benchmark::State& state) {
  runScene(state, engine::RenderBackend::Headless, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_DrivingSceneHeadless)->Arg(2)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrivingSceneNullRenderer(benchmark::State& state) { runScene(state, engine::RenderBackend::Null, 2); }
BENCHMARK(BM_DrivingSceneNullRenderer)->Unit(benchmark::kMillisecond);

}  // namespace
