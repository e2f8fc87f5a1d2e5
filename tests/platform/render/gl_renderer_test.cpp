/*
 * Draws small scenes and interfaces off-screen, saves the result as a PNG, decodes it and checks
 * the colour of chosen pixels. Most tests share a fixture that creates the engine and a Headless
 * renderer, and that skips the test when it gets another backend. A test builds its scene, runs a
 * frame to draw it and only then takes the picture, so a later change needs another frame to show.
 * Picture pixels, screen rectangles and pointer positions count down from the top left, while
 * interface offsets count upwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <stb_image.h>

#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/ui_painter.h"
#include "platform/scene/engine.h"
#include "platform/ui/gui.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

// A decoded screenshot, top row first.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  Color at(int x, int y) const {
    // Four bytes a pixel with no padding between rows: pixel (2, 1) of a picture 1280 wide starts
    // at byte (1280 + 2) * 4 = 5128. The index is not checked, so x and y must lie inside the
    // picture.
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
  }
};

// The limits leave room for smoothed edges but turn down white, grey and purple, since both other
// channels must stay under 0.2.
bool isRed(Color c) { return c.r > 0.5f && c.g < 0.2f && c.b < 0.2f; }
bool isGreen(Color c) { return c.g > 0.5f && c.r < 0.2f && c.b < 0.2f; }

engine::EngineConfig withGameData() {
  engine::EngineConfig config;
  config.assetsDir = OFFROAD_SOURCE_ASSETS;  // the fonts
  return config;
}

struct HeadlessFixture : ::testing::Test {
  engine::Engine e{withGameData()};
  engine::RenderSystem* renderer = nullptr;
  int m_shots = 0;

  void SetUp() override {
    renderer = &e.addSubsystem(engine::createRenderSystem(e, engine::RenderBackend::Headless));
    // The renderer can come back with another backend than the one asked for, so it is asked what
    // it became. Skipping in SetUp also keeps the test body from running.
    if (renderer->backend() != engine::RenderBackend::Headless) GTEST_SKIP() << "no EGL context here";
  }
  engine::Camera& camera(Vec3 at, Vec3 lookAt) {
    auto& o = e.world().createObject("Camera");
    o.transform().setPosition(at);
    // Must follow setPosition, since the direction depends on where the object stands.
    o.transform().lookAt(lookAt);
    auto& cam = o.addComponent<engine::Camera>();
    cam.clearMode = engine::ClearMode::SolidColor;
    cam.backgroundColor = {0, 0, 0, 1};
    return cam;
  }
  // Each box gets a material of its own, so painting one leaves the others alone; a test that
  // needs sharing assigns the material afterwards. Unlit keeps lighting out of the colour, so it
  // can be compared directly.
  engine::MeshRenderer& box(Vec3 at, Color color, const std::string& shader = "Unlit") {
    auto& o = e.world().createObject("Box");
    o.transform().setPosition(at);
    auto& r = o.addComponent<engine::MeshRenderer>();
    r.mesh = engine::makeBoxMesh();
    r.material = engine::graphics(e).createMaterial("Paint", shader);
    r.material.get()->setMainColor(color);
    return r;
  }
  Picture shoot() {
    // The process id keeps test processes that run side by side from overwriting each other's
    // file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("offroad_shot_" + std::to_string(::getpid()) + ".png")).string();
    Picture p;
    if (!engine::saveScreenshot(e, path)) return p;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &n, 4);
    if (data) {
      p.rgba.assign(data, data + static_cast<size_t>(p.width) * p.height * 4);
      stbi_image_free(data);
    }
    // Set OFFROAD_SHOTS_DIR to keep every picture a test takes, for looking at by eye.
    if (const char* dir = std::getenv("OFFROAD_SHOTS_DIR")) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      const std::string keep = std::string(dir) + "/" + info->name() + "_" + std::to_string(++m_shots) + ".png";
      // Has to come before the temporary file is removed below. This form of copy_file throws when
      // it cannot copy, for example when the folder does not exist.
      std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
    }
    std::remove(path.c_str());
    return p;
  }
};

TEST(RenderSystem, NullBackendDrawsNothingAndTakesNoScreenshot) {
  engine::Engine e;
  e.addSubsystem(engine::createRenderSystem(e, engine::RenderBackend::Null));
  e.world().createObject("Camera").addComponent<engine::Camera>();
  e.runFrame();
  EXPECT_FALSE(engine::saveScreenshot(e, "/tmp/never.png"));
  engine::Engine bare;
  EXPECT_FALSE(engine::saveScreenshot(bare, "/tmp/never.png")) << "no renderer at all";
}

TEST_F(HeadlessFixture, ARedBoxInFrontOfTheCameraFillsTheCentre) {
  camera({0, 0, -5}, {0, 0, 0});
  box({0, 0, 0}, {1, 0, 0, 1});
  e.runFrame();
  const Picture p = shoot();
  ASSERT_EQ(p.width, 1280);
  ASSERT_EQ(p.height, 720);
  EXPECT_TRUE(isRed(p.at(640, 360)));
  EXPECT_FALSE(isRed(p.at(20, 20))) << "background at the corner";
  EXPECT_GT(renderer->lastFrameStats().drawCalls, 0);
}

TEST_F(HeadlessFixture, AViewportLimitsTheCameraToItsPartOfTheScreen) {
  engine::Camera& cam = camera({0, 0, -5}, {0, 0, 0});
  // The fractions are x, y, width and height. The camera's part then runs from x = 640 to 1280,
  // which puts its centre at 960 and makes its aspect 640 / 720.
  cam.viewport = {0.5f, 0, 0.5f, 1};  // the right half
  cam.backgroundColor = {0, 0, 1, 1};
  box({0, 0, 0}, {1, 0, 0, 1});
  e.runFrame();
  const Picture p = shoot();
  EXPECT_TRUE(isRed(p.at(960, 360))) << "the box at the centre of the camera's half";
  EXPECT_GT(p.at(1260, 20).b, 0.9f) << "its own background";
  EXPECT_LT(p.at(300, 360).b, 0.1f) << "the left half is not touched";
  EXPECT_FALSE(isRed(p.at(300, 360)));
  EXPECT_FLOAT_EQ(cam.aspect(), 640.0f / 720.0f);
}

TEST_F(HeadlessFixture, BackFacesAreCulledAndAMirrorRenderSwapsThem) {
  // Inside a box every face turns its back on the camera.
  camera({0, 0, 0}, {0, 0, 1});
  box({0, 0, 0}, {1, 0, 0, 1}).transform().setLocalScale({10, 10, 10});
  e.runFrame();
  EXPECT_FALSE(isRed(shoot().at(640, 360)));
  // A mirrored view reverses the winding of triangles, so the renderer must cull the other side.
  // Switched on here without a mirror, it makes the inside of the box visible.
  engine::graphics(e).setInvertCulling(true);
  e.runFrame();
  EXPECT_TRUE(isRed(shoot().at(640, 360)));
}

TEST_F(HeadlessFixture, PixelCountsTellAHiddenRendererFromAShownOne) {
  camera({0, 0, -5}, {0, 0, 0});
  engine::MeshRenderer& wall = box({0, 0, 0}, {1, 0, 0, 1});
  // Wide enough to cover the whole box behind it, as a single uncovered pixel would make that box
  // count as shown.
  wall.transform().setLocalScale({4, 4, 1});
  engine::MeshRenderer& hidden = box({0, 0, 3}, {0, 1, 0, 1});        // behind it
  engine::MeshRenderer& shown = box({0, 0, -2}, {0, 1, 0, 1});        // in front of it
  engine::MeshRenderer& uncounted = box({1.5f, 0, -2}, {0, 1, 0, 1});
  engine::MeshRenderer& outside = box({0, 0, -50}, {0, 1, 0, 1});     // behind the camera
  for (engine::MeshRenderer* r : {&hidden, &shown, &outside}) r->countsPixels = true;
  // One material: drawn nearest first, so the wall is there before the box behind it.
  for (engine::MeshRenderer* r : {&hidden, &shown, &uncounted, &outside}) r->material = wall.material;
  e.runFrame();
  // Read after the frame, this is the number of the frame just drawn. The counts must carry it
  // even though they arrive one frame later.
  const uint64_t drawn = e.time().frameCount();
  renderer->waitForGpu();  // a count not ready by the next frame counts as shown
  e.runFrame();            // the first frame's counts come in as the next one starts
  EXPECT_EQ(hidden.pixelCount().frame, drawn);
  EXPECT_FALSE(hidden.pixelCount().anyShown);
  EXPECT_EQ(shown.pixelCount().frame, drawn);
  EXPECT_TRUE(shown.pixelCount().anyShown);
  EXPECT_EQ(uncounted.pixelCount().frame, 0u) << "only renderers that ask are counted";
  EXPECT_EQ(outside.pixelCount().frame, 0u) << "not drawn, so not counted";
}

TEST_F(HeadlessFixture, ACameraWithATargetTextureDrawsIntoItNotOnTheScreen) {
  auto rt = engine::graphics(e).createRenderTexture("Mirror", 256, 256);
  engine::Camera& offscreen = camera({0, 0, -5}, {0, 0, 0});
  offscreen.targetTexture = rt;
  // Makes this camera go before the other one, so the texture already holds this frame's picture
  // when the quad shows it.
  offscreen.depth = -1;
  box({0, 0, 0}, {0, 1, 0, 1});
  // The screen camera looks at a quad showing the render texture, from far enough that
  // the green box itself is out of its view.
  engine::Camera& screen = camera({100, 0, -5}, {100, 0, 0});
  // Only layer 3, which holds just the quad, so the box can reach the screen only through the
  // texture.
  screen.cullingMask = 1u << 3;
  auto& quad = e.world().createObject("Screen");
  quad.setLayer(3);
  quad.transform().setPosition({100, 0, 0});
  // Stands the flat plane up with its front towards the camera at z = -5. Turned the other way it
  // would be culled as a back face.
  quad.transform().setEulerAngles({-90, 0, 0});
  auto& r = quad.addComponent<engine::MeshRenderer>();
  r.mesh = engine::makePlaneMesh({4, 4});
  r.material = engine::graphics(e).createMaterial("Monitor", "Unlit");
  r.material.get()->setMainColor({1, 1, 1, 1});
  r.material.get()->setTexture("_MainTex", rt);
  e.runFrame();
  Picture p = shoot();
  EXPECT_TRUE(isGreen(p.at(640, 360))) << "the box, seen through the texture";

  engine::graphics(e).destroy(rt);
  // With this camera off, green in the centre can only come from the other one, whose target is
  // now gone.
  screen.setEnabled(false);
  e.runFrame();
  p = shoot();
  EXPECT_TRUE(isGreen(p.at(640, 360))) << "without its texture the camera draws to the screen";
}

TEST_F(HeadlessFixture, SkyAndFogFollowTheSkyMaterial) {
  engine::Camera& cam = camera({0, 1, 0}, {0, 1, 10});
  cam.clearMode = engine::ClearMode::Sky;
  auto sky = engine::graphics(e).createMaterial("Flat", "Sky");
  // One blue for all three parts of the sky, so the checks do not depend on where the horizon
  // lies.
  for (const char* name : {"_SkyColor", "_HorizonColor", "_GroundColor"}) sky.get()->setColor(name, {0, 0, 1, 1});
  sky.get()->setColor("_Tint", {0.5f, 0.5f, 0.5f, 0.5f});
  engine::graphics(e).setSkyMaterial(sky);
  box({0, 1, 30}, {1, 0, 0, 1});
  e.runFrame();
  Picture p = shoot();
  EXPECT_GT(p.at(40, 40).b, 0.9f);
  EXPECT_TRUE(isRed(p.at(640, 360)));
  // Thick fog turns the far box into the horizon colour.
  engine::graphics(e).environment().fog.enabled = true;
  engine::graphics(e).environment().fog.density = 0.5f;
  e.runFrame();
  p = shoot();
  EXPECT_GT(p.at(640, 360).b, 0.9f);
  EXPECT_LT(p.at(640, 360).r, 0.1f);
}

TEST_F(HeadlessFixture, ACameraSkyReplacesTheGlobalSkyWhileEnabled) {
  engine::Camera& cam = camera({0, 1, 0}, {0, 1, 10});
  cam.clearMode = engine::ClearMode::Sky;
  auto own = engine::graphics(e).createMaterial("Red sky", "Sky");
  for (const char* name : {"_SkyColor", "_HorizonColor", "_GroundColor"}) own.get()->setColor(name, {1, 0, 0, 1});
  // No global sky is set in this test, so red can only come from this material.
  auto& skyOverride = cam.object().addComponent<engine::CameraSky>();
  skyOverride.material = own;
  e.runFrame();
  EXPECT_TRUE(isRed(shoot().at(640, 100)));
  skyOverride.setEnabled(false);
  e.runFrame();
  EXPECT_FALSE(isRed(shoot().at(640, 100))) << "back to the global sky";
}

TEST_F(HeadlessFixture, IdenticalPropsShareOneDrawCall) {
  camera({0, 20, -40}, {0, 0, 0});
  auto mesh = engine::makeConeMesh();
  auto mat = engine::graphics(e).createMaterial("Crown", "Standard");
  for (int i = 0; i < 100; ++i) {
    auto& o = e.world().createObject("Tree");
    // A grid of 10 by 10 with steps of 3, from -15 to 12 both ways: tree 37 stands at x = 7 * 3 -
    // 15 = 6 and z = 3 * 3 - 15 = -6.
    o.transform().setPosition({static_cast<float>(i % 10) * 3 - 15, 0, static_cast<float>(i / 10) * 3 - 15});
    auto& r = o.addComponent<engine::MeshRenderer>();
    r.mesh = mesh;
    r.material = mat;
  }
  e.runFrame();
  // All 100 must count as drawn, so that the single draw call is not the result of trees left out.
  EXPECT_EQ(renderer->lastFrameStats().renderers, 100);
  EXPECT_EQ(renderer->lastFrameStats().drawCalls, 1) << "one instanced batch (a solid clear draws nothing)";
}

TEST_F(HeadlessFixture, TheSunCastsShadowsOnlyAtQualityLevelsWithShadows) {
  engine::Camera& cam = camera({0, 8, -8}, {0, 0, 0});
  auto& sunObject = e.world().createObject("Sun");
  sunObject.transform().setEulerAngles({90, 0, 0});  // straight down
  auto& sun = sunObject.addComponent<engine::Light>();
  sun.color = {1, 1, 1, 1};
  sun.intensity = 0.8f;
  sun.shadowStrength = 1;
  // Keeps shaded ground above black: beside the roof the ground gets sun and ambient light, under
  // it ambient light alone.
  engine::graphics(e).environment().ambient.intensity = 0.3f;
  auto& ground = e.world().createObject("Ground").addComponent<engine::MeshRenderer>();
  ground.mesh = engine::makePlaneMesh({40, 40});
  ground.material = engine::graphics(e).createMaterial("Ground", "Standard");
  ground.material.get()->setMainColor({0.8f, 0.8f, 0.8f, 1});
  ground.material.get()->setFloat("_Smoothness", 0);
  box({0, 3, 0}, {1, 1, 1, 1}, "Standard").transform().setLocalScale({4, 0.2f, 4});
  // Ground points the camera sees past the roof's edge: one under it, one beside it.
  const Vec3 under = cam.worldToScreenPoint({0, 0, -1.5f}), beside = cam.worldToScreenPoint({5, 0, -1.5f});
  auto red = [&](const Picture& p, Vec3 at) { return p.at(static_cast<int>(at.x), static_cast<int>(at.y)).r; };
  e.runFrame();
  Picture p = shoot();
  EXPECT_LT(red(p, under), red(p, beside) * 0.6f);
  // Ground reaching far past the shadowed area (its centre outside it) still takes the
  // shadow where the map covers it.
  ground.mesh = engine::makePlaneMesh({40, 600});
  // Half of 600 is 300, so the near edge stays at z = 280 - 300 = -20, where the smaller plane had
  // it, and both points are still on the ground.
  ground.transform().setPosition({0, 0, 280});
  e.runFrame();
  p = shoot();
  EXPECT_LT(red(p, under), red(p, beside) * 0.6f);
  e.app().setQualityLevel(0);
  e.runFrame();
  p = shoot();
  EXPECT_NEAR(red(p, under), red(p, beside), 0.05f) << "no shadows at the lowest level";
}

struct UiShot {
  engine::SceneObject* canvas = nullptr;
  engine::UiSystem* ui = nullptr;
};

// A canvas on a fresh UI system.
UiShot addCanvas(engine::Engine& e) {
  UiShot s;
  s.ui = &e.addSubsystem(std::make_unique<engine::UiSystem>());
  s.canvas = &e.world().createObject("Canvas");
  s.canvas->addComponent<engine::UiRect>();
  s.canvas->addComponent<engine::Canvas>();
  return s;
}

// With both anchors and the pivot on one point, the size is fixed and does not stretch with the
// parent. The position is the offset from the parent's same point, upwards positive: anchor {1, 0}
// with {-40, 40} puts the lower right corner 40 to the left of the parent's and 40 above it.
engine::SceneObject& uiBox(engine::Engine& e, engine::SceneObject& parent, const char* name, Vec2 anchor, Vec2 pos,
                           Vec2 size) {
  auto& o = e.world().createObject(name, &parent);
  auto& r = o.addComponent<engine::UiRect>();
  r.anchorMin = r.anchorMax = r.pivot = anchor;
  r.anchoredPosition = pos;
  r.sizeDelta = size;
  return o;
}

// The interface over the 3D picture: a button where its rectangle says, clicked there,
// on screens of several shapes.
TEST_F(HeadlessFixture, AButtonDrawsWhereItsRectangleSaysAndAClickThereRunsIt) {
  UiShot s = addCanvas(e);
  camera({0, 0, -5}, {0, 0, 0});
  auto& b = uiBox(e, *s.canvas, "PlayButton", {1, 0}, {-40, 40}, {300, 120});
  auto& img = b.addComponent<engine::Image>();
  img.color = {1, 0, 0, 1};
  img.cornerRadius = 16;
  int clicks = 0;
  b.addComponent<engine::Button>().addOnClick([&] { ++clicks; });
  struct Case {
    int w, h;
    float scale;
  };
  // The last number is the scale the canvas should take: 1920 by 1080 is 1.5 times 1280 by 720
  // both ways, while 1280 by 1024, which is only taller, stays at 1.
  const Case cases[] = {{1280, 720, 1}, {1920, 1080, 1.5f}, {1280, 1024, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    e.app().setScreenSize(c.w, c.h);
    e.runFrame();
    const engine::ScreenRect r = s.ui->screenRect(e, *b.getComponent<engine::UiRect>());
    // Offsets and sizes are both scaled. At 1920 by 1080, x = 1920 - 340 * 1.5 = 1410 and y = 1080
    // - 160 * 1.5 = 840.
    EXPECT_FLOAT_EQ(r.x, c.w - (40 + 300) * c.scale);
    EXPECT_FLOAT_EQ(r.y, c.h - (40 + 120) * c.scale);
    EXPECT_FLOAT_EQ(r.width, 300 * c.scale);
    const Picture p = shoot();
    ASSERT_EQ(p.width, c.w);
    ASSERT_EQ(p.height, c.h);
    const int cx = static_cast<int>(r.x + r.width / 2), cy = static_cast<int>(r.y + r.height / 2);
    EXPECT_TRUE(isRed(p.at(cx, cy)));
    EXPECT_TRUE(isRed(p.at(static_cast<int>(r.x) + 3, cy))) << "left edge";
    EXPECT_FALSE(isRed(p.at(static_cast<int>(r.x) - 3, cy))) << "nothing left of the button";
    // At scale 1 the corner's arc is centred 16 in from both edges. This pixel is about 21 from
    // that centre, beyond the radius of 16, so it must show the background.
    EXPECT_FALSE(isRed(p.at(static_cast<int>(r.x) + 1, static_cast<int>(r.y) + 1))) << "rounded corner";
    const int before = clicks;
    e.input().movePointer({static_cast<float>(cx), static_cast<float>(cy)});
    // Press and release get a frame each, so the button sees the pointer go down and then up.
    e.input().setPointerButton(engine::PointerButton::Primary, true);
    e.runFrame();
    e.input().setPointerButton(engine::PointerButton::Primary, false);
    e.runFrame();
    EXPECT_EQ(clicks, before + 1);
    e.input().movePointer({0, 0});  // off the button, which draws lighter under the pointer
  }
}

TEST_F(HeadlessFixture, ImagesDrawTheFractionTheirFillAmountSays) {
  UiShot s = addCanvas(e);
  struct Case {
    engine::FillMethod method;
    float amount;
    Vec2 inside, outside;  // fractions of the rectangle, y down
  };
  // The points lie on either side of where the fill ends. Horizontal 0.3 ends between 0.2 and 0.4.
  // Vertical 0.3 rises from the bottom, so it starts at y = 0.7, between 0.8 and 0.6. Radial 0.6
  // sweeps 216 degrees: {0.6, 0.8} lies at about 162 degrees and {0.2, 0.5} at 270.
  const Case cases[] = {
      {engine::FillMethod::Horizontal, 0.3f, {0.2f, 0.5f}, {0.4f, 0.5f}},
      {engine::FillMethod::Vertical, 0.3f, {0.5f, 0.8f}, {0.5f, 0.6f}},
      {engine::FillMethod::Radial360, 0.25f, {0.75f, 0.25f}, {0.25f, 0.25f}},  // clockwise from the top
      {engine::FillMethod::Radial360, 0.6f, {0.6f, 0.8f}, {0.2f, 0.5f}},
  };
  std::vector<engine::SceneObject*> boxes;
  for (size_t i = 0; i < std::size(cases); ++i) {
    auto& o = uiBox(e, *s.canvas, "Bar", {0, 1}, {40.0f + 300 * static_cast<float>(i), -100}, {200, 200});
    auto& img = o.addComponent<engine::Image>();
    img.color = {1, 0, 0, 1};
    img.filled = true;
    img.fillMethod = cases[i].method;
    img.setFillAmount(cases[i].amount);
    boxes.push_back(&o);
  }
  e.runFrame();
  const Picture p = shoot();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const engine::ScreenRect r = s.ui->screenRect(e, *boxes[i]->getComponent<engine::UiRect>());
    auto at = [&](Vec2 f) { return p.at(static_cast<int>(r.x + f.x * r.width), static_cast<int>(r.y + f.y * r.height)); };
    EXPECT_TRUE(isRed(at(cases[i].inside)));
    EXPECT_FALSE(isRed(at(cases[i].outside)));
  }
}

TEST_F(HeadlessFixture, EveryGeneratedSpriteDrawsInItsRectangle) {
  UiShot s = addCanvas(e);
  const auto& names = engine::spriteNames();
  std::vector<engine::SceneObject*> cells;
  for (size_t i = 0; i < names.size(); ++i) {
    // Ten icons a row, 100 wide with gaps of 24; the last one ends at 20 + 9 * 124 + 100 = 1236,
    // inside 1280. Five rows fit: the fifth ends at y = 616 and a sixth would end at 740, so more
    // than 50 names need a tighter grid.
    const float x = 20 + static_cast<float>(i % 10) * 124, y = -20 - static_cast<float>(i / 10) * 124;
    auto& o = uiBox(e, *s.canvas, "Icon", {0, 1}, {x, y}, {100, 100});
    auto& img = o.addComponent<engine::Image>();
    img.sprite = std::string(names[i]);
    img.color = {0, 1, 0, 1};
    cells.push_back(&o);
  }
  e.runFrame();
  const Picture p = shoot();
  for (size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(std::string(names[i]));
    const engine::ScreenRect r = s.ui->screenRect(e, *cells[i]->getComponent<engine::UiRect>());
    int inside = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) inside += isGreen(p.at(x, y));
    EXPECT_GT(inside, 600) << "an icon, not a dot";
    EXPECT_LT(inside, 10000 - 500) << "an icon, not a filled square";
  }
}

TEST_F(HeadlessFixture, CharactersTheFontsLackAreReportedOnce) {
  auto sink = std::make_shared<engine::MemorySink>();
  e.log().addSink(sink);
  UiShot s = addCanvas(e);
  auto& label = uiBox(e, *s.canvas, "Label", {0.5f, 0.5f}, {0, 0}, {400, 80});
  label.addComponent<engine::Text>().text = "\xE2\x98\x85 5 \xE2\x9C\x93 \xE4\xB8\xAD";  // star, tick, a CJK sign
  // The same text is drawn three times, so a report on each frame would give a count of 3.
  for (int i = 0; i < 3; ++i) e.runFrame();
  EXPECT_EQ(sink->count("render: no glyph for U+4E2D"), 1u);
  EXPECT_EQ(sink->count("render: no glyph"), 1u) << "stars and ticks are in the fonts";
}

TEST_F(HeadlessFixture, GradientsRunFromTheTopColourToTheBottomOne) {
  UiShot s = addCanvas(e);
  // Covers the whole screen, so picture rows are rows of the gradient: 360 is halfway, where red
  // has dropped from 1 to 0.5.
  auto& sky = uiBox(e, *s.canvas, "Sunset", {0.5f, 0.5f}, {0, 0}, {1280, 720});
  auto& img = sky.addComponent<engine::Image>();
  img.color = {1, 0, 0, 1};
  img.gradient = true;
  img.gradientColor = {0, 0, 1, 1};
  e.runFrame();
  const Picture p = shoot();
  EXPECT_TRUE(isRed(p.at(640, 2)));
  EXPECT_GT(p.at(640, 717).b, 0.9f);
  EXPECT_NEAR(p.at(640, 360).r, 0.5f, 0.05f);
}

TEST_F(HeadlessFixture, TextDrawsInsideItsRectangleAndTexturesKeepTheirUpSide) {
  UiShot s = addCanvas(e);
  auto& label = uiBox(e, *s.canvas, "Title", {0.5f, 1}, {0, -40}, {600, 80});
  auto& t = label.addComponent<engine::Text>();
  t.text = "OFFROAD";
  t.fontSize = 56;
  t.bold = true;
  t.color = {0, 1, 0, 1};
  // A texture whose bottom half (row 0 up) is red and top half green.
  auto tex = engine::graphics(e).createTexture("Split", 4, 4, {0, 1, 0, 1});
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) tex.get()->setPixel(x, y, {1, 0, 0, 1});
  tex.get()->filter = engine::TextureFilter::Nearest;
  auto& pic = uiBox(e, *s.canvas, "Preview", {0.5f, 0}, {0, 40}, {200, 200});
  pic.addComponent<engine::Image>().texture = tex;
  e.runFrame();
  const Picture p = shoot();
  const engine::ScreenRect r = s.ui->screenRect(e, *label.getComponent<engine::UiRect>());
  int inside = 0, outside = 0;
  for (int y = 0; y < 720; y += 2)
    for (int x = 0; x < 1280; x += 2) {
      // The lower half is left out because the preview, at y 480 to 680, has green of its own that
      // would count as text outside the label.
      if (!isGreen(p.at(x, y)) || y > 360) continue;
      (r.contains({static_cast<float>(x), static_cast<float>(y)}) ? inside : outside) += 1;
    }
  EXPECT_GT(inside, 200) << "glyphs";
  EXPECT_EQ(outside, 0);
  const engine::ScreenRect q = s.ui->screenRect(e, *pic.getComponent<engine::UiRect>());
  // 50 down is in the upper half of the 200 high preview and 150 in the lower. Pixel row 0 is the
  // texture's bottom row, so green must be on top.
  EXPECT_TRUE(isGreen(p.at(static_cast<int>(q.x + 100), static_cast<int>(q.y + 50))));
  EXPECT_TRUE(isRed(p.at(static_cast<int>(q.x + 100), static_cast<int>(q.y + 150))));
}

// A panel that draws a label and a toggle through the immediate-mode GUI.
class Panel : public engine::Component {
  ENGINE_COMPONENT(Panel)
 public:
  // The panel keeps both values between frames, since the controls take the current value and
  // return the new one.
  bool on = false;
  float value = 0.5f;
  void onGui() noexcept override {
    engine::GuiStyle style;
    style.fontSize = 40;
    style.textColor = {0, 1, 0, 1};
    engine::gui(engine()).label({0, 600, 1280, 120}, "FPS:58", style);
    on = engine::gui(engine()).toggle({100, 100, 200, 30}, on, "Mirror reflection");
    // The thumb takes 0.1 of the range from 0 to 1, so the value can go no higher than 0.9.
    value = engine::gui(engine()).horizontalScrollbar({100, 200, 200, 16}, value, 0.1f, 0, 1);
  }
};

TEST_F(HeadlessFixture, GuiLabelsDrawAndTogglesAnswerThePointer) {
  auto& panel = e.world().createObject("Panel").addComponent<Panel>();
  e.runFrame();
  Picture p = shoot();
  int green = 0;
  for (int y = 600; y < 660; ++y)
    for (int x = 0; x < 200; ++x) green += isGreen(p.at(x, y)) ? 1 : 0;
  EXPECT_GT(green, 100) << "the label's text";
  // Inside the toggle, which covers x 100 to 300 and y 100 to 130, and clear of the scroll bar,
  // which starts at y = 200.
  e.input().movePointer({110, 115});
  e.input().setPointerButton(engine::PointerButton::Primary, true);
  e.runFrame();
  e.input().setPointerButton(engine::PointerButton::Primary, false);
  e.runFrame();
  EXPECT_TRUE(panel.on);
  EXPECT_FLOAT_EQ(panel.value, 0.5f) << "untouched scroll bars keep their value";
  e.input().movePointer({290, 208});
  e.input().setPointerButton(engine::PointerButton::Primary, true);
  e.runFrame();
  e.runFrame();
  EXPECT_NEAR(panel.value, 0.9f, 0.05f) << "dragged to the right end (value + thumb = 1)";
}

// The frame's three layers, bottom to top: the 3D picture, the canvases, the immediate-mode
// GUI (its own draw list, drawn from the same buffers after the canvases' list).
TEST_F(HeadlessFixture, TheGuiDrawsOverTheCanvasesWhichDrawOverThe3DPicture) {
  UiShot s = addCanvas(e);
  camera({0, 0, -5}, {0, 0, 0}).backgroundColor = {0, 0, 1, 1};
  // Under the panel's scroll bar (x 100 to 300, y 200 to 216).
  auto& under = uiBox(e, *s.canvas, "UnderTheScrollBar", {0, 1}, {0, -120}, {400, 120});
  under.addComponent<engine::Image>().color = {1, 0, 0, 1};
  e.world().createObject("Panel").addComponent<Panel>();
  e.runFrame();
  const Picture p = shoot();
  ASSERT_EQ(p.width, 1280);
  const Color sky = p.at(900, 400);
  EXPECT_TRUE(sky.b > 0.9f && sky.r < 0.1f && sky.g < 0.1f) << "the 3D picture where nothing 2D is";
  EXPECT_TRUE(isRed(p.at(380, 150))) << "the canvas";
  EXPECT_FALSE(isRed(p.at(120, 208))) << "the scroll bar over the canvas";
  int green = 0;
  for (int y = 600; y < 660; ++y)
    for (int x = 0; x < 200; ++x) green += isGreen(p.at(x, y)) ? 1 : 0;
  EXPECT_GT(green, 100) << "the label's text over the 3D picture";
}

TEST(OpenGlEs, EveryBuiltInShaderCompilesAsGlslEs300) {
  engine::Engine e;
  const engine::EsShaderCheck check = engine::checkShadersForOpenGlEs(engine::graphics(e));
  if (!check.available) GTEST_SKIP() << "no OpenGL ES context here: " << check.error;
  EXPECT_TRUE(check.ok) << check.error;
  // Standard, Unlit, Transparent, Terrain, Sky, four Water levels, each at three quality
  // levels and at the two with shadows also without them; the shadow, particle, two
  // edge smoothing, upscale and 2D programs.
  EXPECT_EQ(check.programs, (1 + 1 + 1 + 1 + 1 + 4) * (3 + 2) + 1 + 1 + 2 + 1 + 1)
      << "each variant and the renderer's own programs";
}

}  // namespace
