/*
 * Runs cameras through whole engine frames, and calls their matrix and aspect functions directly,
 * to check which cameras render, in what order, and how world points map to the screen. In the
 * frame tests a recorder on each camera's own object appends to one shared list, so the list after
 * a frame is the exact sequence of render calls. Those tests add a Null render system before the
 * first frame; the others need none.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/render_system.h"
#include "platform/scene/engine.h"

namespace {

using engine::Camera;
using engine::Component;

// Records the camera calls it receives into a shared list.
class CallRecorder : public Component {
  ENGINE_COMPONENT(CallRecorder)
 public:
  std::vector<std::string>* calls = nullptr;
  std::string tag;
  void onBeforeRender(Camera&) noexcept override { calls->push_back("before " + tag); }
  void onAfterRender(Camera&) noexcept override { calls->push_back("after " + tag); }
};

struct CameraFixture : ::testing::Test {
  engine::Engine e;
  std::vector<std::string> calls;

  // Puts the recorder on the camera's own object, because a camera calls only the components
  // beside it, and sets its list before any frame can use that pointer.
  Camera& addCamera(const std::string& name, float depth) {
    auto& o = e.world().createObject(name);
    auto& cam = o.addComponent<Camera>();
    cam.depth = depth;
    auto& rec = o.addComponent<CallRecorder>();
    rec.calls = &calls;
    rec.tag = name;
    return cam;
  }
  void renderOnce() {
    calls.clear();
    e.runFrame();
  }
};

// Off and Hidden have the lowest depth, -5, so they would head the list if disabling or
// deactivating did not stop them. A at -1 comes before B and C at 0, where the older one goes
// first.
TEST_F(CameraFixture, RenderInDepthOrderWithTheirOwnObjectsCallsAround) {
  e.addSubsystem(engine::createRenderSystem(e, engine::RenderBackend::Null));
  addCamera("B", 0);
  addCamera("A", -1);
  addCamera("C", 0);  // same depth as B, created later
  addCamera("Off", -5).setEnabled(false);
  addCamera("Hidden", -5).object().setActive(false);
  renderOnce();
  EXPECT_EQ(calls, (std::vector<std::string>{"before A", "after A", "before B", "after B", "before C", "after C"}));
  EXPECT_EQ(e.subsystem<engine::RenderSystem>()->lastFrameStats().cameras, 3);
}

TEST_F(CameraFixture, ACameraSwitchedBackOnKeepsItsCreationPlace) {
  e.addSubsystem(engine::createRenderSystem(e, engine::RenderBackend::Null));
  Camera& b = addCamera("B", 0);
  addCamera("C", 0);
  Camera& a = addCamera("A", -1);
  using Calls = std::vector<std::string>;
  b.setEnabled(false);
  a.object().setActive(false);
  renderOnce();
  EXPECT_EQ(calls, (Calls{"before C", "after C"}));
  b.setEnabled(true);  // back on after C: still drawn before it, as created
  a.object().setActive(true);
  renderOnce();
  EXPECT_EQ(calls, (Calls{"before A", "after A", "before B", "after B", "before C", "after C"}));
  e.world().destroyImmediate(b.object());
  renderOnce();
  EXPECT_EQ(calls, (Calls{"before A", "after A", "before C", "after C"}));
}

TEST_F(CameraFixture, OnlyEnabledComponentsOfTheCameraObjectAreCalled) {
  e.addSubsystem(engine::createRenderSystem(e, engine::RenderBackend::Null));
  Camera& cam = addCamera("Main", 0);
  // This recorder is enabled but sits on another object; the next one sits on the right object but
  // is disabled. Each misses one condition and must add nothing.
  auto& other = e.world().createObject("Elsewhere").addComponent<CallRecorder>();
  other.calls = &calls;
  other.tag = "elsewhere";
  auto& off = cam.object().addComponent<CallRecorder>();
  off.calls = &calls;
  off.tag = "off";
  off.setEnabled(false);
  renderOnce();
  EXPECT_EQ(calls, (std::vector<std::string>{"before Main", "after Main"}));
}

// Switches another camera off from its own just-before call.
class CameraSwitcher : public Component {
  ENGINE_COMPONENT(CameraSwitcher)
 public:
  Camera* victim = nullptr;
  void onBeforeRender(Camera&) noexcept override { victim->setEnabled(false); }
};

// The enabled flag has to count when a camera's turn comes, not just when the frame starts: Second
// is still on at the start and goes off during First's call.
TEST_F(CameraFixture, ACameraSwitchedOffByAnEarlierCameraDoesNotRender) {
  e.addSubsystem(engine::createRenderSystem(e, engine::RenderBackend::Null));
  Camera& first = addCamera("First", 0);
  Camera& second = addCamera("Second", 1);
  first.object().addComponent<CameraSwitcher>().victim = &second;
  renderOnce();
  EXPECT_EQ(calls, (std::vector<std::string>{"before First", "after First"}));
}

// Plain lacks the flag, Inactive has an inactive object and Disabled is switched off, so First is
// the oldest that qualifies. Later changes show at once, with no frame run in between, and null
// means none is left.
TEST_F(CameraFixture, MainCameraIsTheEarliestEnabledFlaggedOneOnAnActiveObject) {
  Camera& notFlagged = addCamera("Plain", 0);
  Camera& inactive = addCamera("Inactive", 0);
  inactive.isMainCamera = true;
  inactive.object().setActive(false);
  Camera& disabled = addCamera("Disabled", 0);
  disabled.isMainCamera = true;
  disabled.setEnabled(false);
  Camera& first = addCamera("First", 0);
  first.isMainCamera = true;
  Camera& second = addCamera("Second", 0);
  second.isMainCamera = true;
  (void)notFlagged;
  EXPECT_EQ(engine::mainCamera(e.world()), &first);
  first.object().setActive(false);
  EXPECT_EQ(engine::mainCamera(e.world()), &second);
  second.isMainCamera = false;
  EXPECT_EQ(engine::mainCamera(e.world()), nullptr);
}

TEST_F(CameraFixture, MatricesSetByCodeStayUntilReset) {
  Camera& cam = addCamera("Cam", 0);
  const engine::Mat4 view = engine::trs({1, 2, 3}, engine::angleAxis(30, {0, 1, 0}), {1, 1, 1});
  const engine::Mat4 proj = engine::Mat4(2.0f);
  cam.setWorldToCameraMatrix(view);
  cam.setProjectionMatrix(proj);
  // Each of these would change a computed matrix: the position feeds the view, the other three the
  // projection.
  cam.transform().setPosition({10, 0, 0});
  cam.fieldOfView = 20;
  cam.nearClip = 5;
  cam.setAspect(3);
  EXPECT_EQ(cam.worldToCameraMatrix(), view);
  EXPECT_EQ(cam.projectionMatrix(), proj);
  cam.resetWorldToCameraMatrix();
  cam.resetProjectionMatrix();
  EXPECT_NE(cam.worldToCameraMatrix(), view);
  EXPECT_NE(cam.projectionMatrix(), proj);
}

TEST_F(CameraFixture, CameraSpaceLooksAlongMinusZAndProjectsIntoTheUnitCube) {
  Camera& cam = addCamera("Cam", 0);
  cam.transform().setPosition({0, 1, -10});
  const engine::Vec4 v = cam.worldToCameraMatrix() * engine::Vec4(0, 1, 0, 1);  // 10 m ahead
  EXPECT_NEAR(v.z, -10, 1e-4);
  EXPECT_NEAR(v.x, 0, 1e-4);
  // Points on the view axis at the two clip distances, with z negative in front of the camera.
  // Dividing by w must give OpenGL's depth range, -1 at the near plane and 1 at the far one.
  const engine::Vec4 onNear = cam.projectionMatrix() * engine::Vec4(0, 0, -cam.nearClip, 1);
  const engine::Vec4 onFar = cam.projectionMatrix() * engine::Vec4(0, 0, -cam.farClip, 1);
  EXPECT_NEAR(onNear.z / onNear.w, -1, 1e-4);
  EXPECT_NEAR(onFar.z / onFar.w, 1, 1e-3);
  // A point to the camera's right lands right of the centre on screen.
  const engine::Vec3 s = cam.worldToScreenPoint({2, 1, 0});
  // The screen is 1280 by 720, so its centre is (640, 360). The point is at the camera's height,
  // which keeps y at 360, and z is the distance ahead, 10.
  EXPECT_GT(s.x, 640);
  EXPECT_NEAR(s.y, 360, 1e-2);
  EXPECT_NEAR(s.z, 10, 1e-4);
}

TEST_F(CameraFixture, ScreenPointRayGoesBackThroughTheProjectedPoint) {
  Camera& cam = addCamera("Cam", 0);
  cam.transform().setPosition({3, 4, -8});
  cam.transform().lookAt({0, 0, 5});
  const engine::Vec3 target{1.5f, 0.5f, 6};
  const engine::Vec3 s = cam.worldToScreenPoint(target);
  // The ray gets no depth, so only its direction can be compared. Between unit vectors the dot
  // product is the cosine of the angle, and 1 within 1e-4 means less than about 0.8 degrees apart.
  const engine::Ray ray = cam.screenPointToRay({s.x, s.y});
  const engine::Vec3 toTarget = glm::normalize(target - ray.origin);
  EXPECT_NEAR(glm::dot(toTarget, ray.direction), 1, 1e-4);
}

TEST_F(CameraFixture, AspectFollowsTheTargetUntilSet) {
  Camera& cam = addCamera("Cam", 0);
  EXPECT_FLOAT_EQ(cam.aspect(), 1280.0f / 720.0f);
  // A value set by code wins over the target's shape (512 / 256 = 2), which wins over the
  // screen's.
  auto rt = engine::graphics(e).createRenderTexture("Target", 512, 256);
  cam.targetTexture = rt;
  EXPECT_FLOAT_EQ(cam.aspect(), 2);
  cam.setAspect(1.25f);
  EXPECT_FLOAT_EQ(cam.aspect(), 1.25f);
  cam.resetAspect();
  // A destroyed target texture leaves the camera drawing to the screen.
  engine::graphics(e).destroy(rt);
  EXPECT_FALSE(cam.targetTexture);
  EXPECT_FLOAT_EQ(cam.aspect(), 1280.0f / 720.0f);
}

}  // namespace
