// The planar mirror: its maths against worked examples, the detail levels from the two
// settings, the shared texture's lifetime and the choice of viewing camera.
#include "cameras/mirror_reflection.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shader.h"
#include "platform/scene/scene_object.h"
#include "support/game_fixture.h"

namespace offroad {
namespace {

using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

TEST(MirrorMaths, ReflectionOfTheWorkedExample) {
  // A surface at height 0, normal up, with the default offset.
  Mat4 r(0.0f);
  MirrorReflection::CalculateReflectionMatrix(r, {0, 1, 0, -0.1f});
  const Vec4 eye = r * Vec4(0, 5, 0, 1);
  EXPECT_NEAR(eye.x, 0, 1e-6);
  EXPECT_NEAR(eye.y, -4.8f, 1e-6);
  EXPECT_NEAR(eye.z, 0, 1e-6);
  EXPECT_EQ(eye.w, 1);
  // A tilted plane: points on it stay, a point off it lands as far on the other side.
  const Vec3 n = glm::normalize(Vec3(1, 2, -0.5f));
  const Vec4 plane(n, -glm::dot(n, Vec3(3, 1, 2)));
  MirrorReflection::CalculateReflectionMatrix(r, plane);
  const Vec3 on = Vec3(3, 1, 2) + glm::cross(n, Vec3(0, 0, 1)) * 4.0f;
  EXPECT_NEAR(glm::distance(Vec3(r * Vec4(on, 1)), on), 0, 1e-5);
  const Vec3 off = on + n * 2.5f;
  EXPECT_NEAR(glm::distance(Vec3(r * Vec4(off, 1)), on - n * 2.5f), 0, 1e-5);
  EXPECT_NEAR(r[3][3], 1, 0);
  EXPECT_NEAR(r[0][3] + r[1][3] + r[2][3], 0, 0) << "bottom row 0 0 0 1";
}

TEST(MirrorMaths, ObliqueNearPlaneLiesOnTheClipPlane) {
  const Mat4 plain = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 1000.0f);
  // A camera-space plane below and ahead of the eye, facing it, as a lake seen from above.
  const Vec3 n = glm::normalize(Vec3(0, 0.8f, 0.3f));
  const Vec4 clip(n, -glm::dot(n, Vec3(0, -4, -10)));
  Mat4 p = plain;
  MirrorReflection::CalculateObliqueMatrix(p, clip);
  for (int column = 0; column < 4; ++column) {
    for (int row : {0, 1, 3}) EXPECT_EQ(p[column][row], plain[column][row]) << "row " << row << " unchanged";
  }
  // Every point of the plane inside the view maps to the near plane (z = -1 after the divide).
  const Vec3 u = glm::normalize(glm::cross(n, Vec3(1, 0, 0))), v = glm::cross(n, u);
  for (float a : {-3.0f, 0.0f, 2.0f})
    for (float b : {-2.0f, 1.0f}) {
      const Vec4 q = p * Vec4(Vec3(0, -4, -10) + u * a + v * b, 1);
      EXPECT_NEAR(q.z / q.w, -1, 1e-4) << a << " " << b;
    }
  // Flat index 2 + 4 * column: the element replaced is c - element 3 + 4 * column.
  const Vec4 q = glm::inverse(plain) * Vec4(MirrorReflection::sgn(clip.x), MirrorReflection::sgn(clip.y), 1, 1);
  const Vec4 c = clip * (2.0f / glm::dot(clip, q));
  EXPECT_NEAR(p[2][2], c.z - plain[2][3], 1e-5);
  EXPECT_NEAR(p[3][2], c.w - plain[3][3], 1e-5);
}

TEST(MirrorMaths, SignAndDetailLevels) {
  EXPECT_EQ(MirrorReflection::sgn(3), 1);
  EXPECT_EQ(MirrorReflection::sgn(-0.5f), -1);
  EXPECT_EQ(MirrorReflection::sgn(0.0f), 0);
  EXPECT_EQ(MirrorReflection::sgn(-0.0f), 0);
  EXPECT_EQ(MirrorReflection::detailLevel(true, 1), 200);
  EXPECT_EQ(MirrorReflection::detailLevel(false, 1), 100);
  EXPECT_EQ(MirrorReflection::detailLevel(true, 0.7f), 250);
  EXPECT_EQ(MirrorReflection::detailLevel(false, 0), 150);
}

class MirrorTest : public testing::GameTest {
 protected:
  MirrorTest() {
    engine::SceneObject& o = world().createObject("Camera");
    o.transform().setPosition({0, 5, -10});
    o.transform().lookAt({0, 0, 0});
    viewer = &o.addComponent<engine::Camera>();
    viewer->isMainCamera = true;
  }
  // A water surface 20 m across with its own copy of the water material (its shader is
  // shared), in front of the viewer.
  MirrorReflection& lake(const char* name, float height = 0) {
    auto& g = engine::graphics(engine());
    engine::SceneObject& o = world().createObject(name);
    o.transform().setPosition({0, height, 0});
    auto& r = o.addComponent<engine::MeshRenderer>();
    r.material = g.createMaterial(std::string(name) + "Water", "Water");
    r.mesh = Surface;
    return o.addComponent<MirrorReflection>();
  }
  inline static const engine::MeshPtr Surface = engine::makePlaneMesh({20, 20}, 1);
  engine::Material& materialOf(MirrorReflection& m) { return *m.oceanMaterial.get(); }
  engine::Camera* viewer = nullptr;
};

TEST_F(MirrorTest, SettingsPickTheShaderLevelAndTheOpacityIsKeptInRange) {
  MirrorReflection& m = lake("Lake");
  ASSERT_NE(m.oceanMaterial.get(), nullptr) << "taken from the renderer at creation";
  const struct {
    bool reflection;
    float alpha, stored;
    int level;
  } cases[] = {{true, 1.3f, 1, 200}, {false, 1.3f, 1, 100}, {true, -0.2f, 0, 250}, {false, -0.2f, 0, 150}, {true, 0.7f, 0.7f, 250}};
  for (const auto& c : cases) {
    m.enableMirrorReflection = c.reflection;
    m.alpha = c.alpha;
    runFrames(1);
    EXPECT_FLOAT_EQ(m.alpha, c.stored);
    EXPECT_EQ(materialOf(m).shader()->maximumDetailLevel(), c.level) << c.reflection << " " << c.alpha;
    EXPECT_FLOAT_EQ(materialOf(m).getFloat("_Alpha"), c.stored);
  }
}

TEST_F(MirrorTest, WithTheReflectionOffOnlyTheOpacityAndLevelAreUpdated) {
  MirrorReflection& m = lake("Lake");
  m.enableMirrorReflection = false;
  m.alpha = 0.4f;
  runFrames(2);
  EXPECT_FALSE(materialOf(m).hasTexture("_ReflectionTex"));
  EXPECT_FALSE(materialOf(m).hasMatrix("_ProjMatrix"));
  EXPECT_EQ(m.m_ReflectionCamera.get(), nullptr);
  EXPECT_FLOAT_EQ(materialOf(m).getFloat("_Alpha"), 0.4f);

  m.enableMirrorReflection = true;
  runFrames(1);
  EXPECT_TRUE(materialOf(m).hasTexture("_ReflectionTex"));
  EXPECT_TRUE(materialOf(m).hasMatrix("_ProjMatrix"));
}

TEST_F(MirrorTest, TheLowestQualityStopsDrawingTheReflection) {
  MirrorReflection& m = lake("Lake");
  engine().app().setQualityLevel(1);
  runFrames(1);
  engine::Camera* r = m.m_ReflectionCamera.get();
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->enabled());
  EXPECT_FALSE(r->drawsParticles) << "a small, rippled picture: small props and particles go first";
  EXPECT_LT(r->detailDistanceScale, 1);

  engine().app().setQualityLevel(0);
  runFrames(1);
  EXPECT_FALSE(r->enabled()) << "no second picture of the world nobody sees";
  EXPECT_EQ(materialOf(m).shader()->maximumDetailLevel(), MirrorReflection::OpaqueLevel);

  engine().app().setQualityLevel(2);
  runFrames(1);
  EXPECT_TRUE(r->enabled());
  EXPECT_EQ(materialOf(m).shader()->maximumDetailLevel(), MirrorReflection::ReflectiveLevel);
  EXPECT_TRUE(r->drawsParticles) << "the highest quality's reflection shows all";
  EXPECT_EQ(r->detailDistanceScale, 1);

  // Switched off by hand, the camera stops as well.
  m.enableMirrorReflection = false;
  runFrames(1);
  EXPECT_FALSE(r->enabled());
}

TEST_F(MirrorTest, TheReflectionCameraLooksAtTheMirrorImage) {
  MirrorReflection& m = lake("Lake", 1);
  runFrames(1);
  engine::Camera* r = m.m_ReflectionCamera.get();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->object().name(), "Mirror Refl Camera id" + std::to_string(m.id()) + " for " + std::to_string(viewer->id()));
  EXPECT_NE(r->object().getComponent<ReflectionCameraControl>(), nullptr);
  EXPECT_EQ(r->depth, viewer->depth - 1);
  EXPECT_EQ(r->cullingMask & (1u << MirrorReflection::HiddenLayer), 0u);
  EXPECT_NE(r->cullingMask & 1u, 0u);
  ASSERT_NE(MirrorReflection::m_ReflectionTexture.get(), nullptr);
  EXPECT_EQ(MirrorReflection::m_ReflectionTexture.get()->width(), 512);
  EXPECT_EQ(MirrorReflection::m_ReflectionTexture.get()->height(), 512);

  // A point above the water seen by the reflection camera sits where the viewer sees its
  // image below the plane (at 1.1: the surface plus the offset).
  const Vec3 above(2, 3, 1);
  const Vec3 image(2, 2 * 1.1f - 3, 1);
  const Vec4 seen = r->projectionMatrix() * r->worldToCameraMatrix() * Vec4(above, 1);
  const Vec4 want = viewer->projectionMatrix() * viewer->worldToCameraMatrix() * Vec4(image, 1);
  EXPECT_NEAR(seen.x / seen.w, want.x / want.w, 1e-4);
  EXPECT_NEAR(seen.y / seen.w, want.y / want.w, 1e-4);
  // Its transform stays with the viewer.
  EXPECT_NEAR(glm::distance(r->transform().position(), viewer->transform().position()), 0, 1e-4);
}

TEST_F(MirrorTest, TheReflectionIsDrawnOnlyWhileAWaterSurfaceIsInView) {
  MirrorReflection& m = lake("Lake");
  runFrames(1);
  engine::Camera* r = m.m_ReflectionCamera.get();
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->enabled());

  viewer->transform().lookAt({0, 5, -30});  // the lake behind
  runFrames(1);
  EXPECT_FALSE(r->enabled()) << "nothing on screen samples the reflection";

  // Another surface of the same water (a stretch of river) in view needs it too.
  engine::SceneObject& river = world().createObject("River");
  river.transform().setPosition({0, 0, -40});
  auto& piece = river.addComponent<engine::MeshRenderer>();
  piece.mesh = Surface;
  piece.material = m.oceanMaterial;
  runFrames(1);
  EXPECT_TRUE(r->enabled());
  river.setActive(false);
  runFrames(1);
  EXPECT_FALSE(r->enabled());

  // Turning back, the reflection is drawn on the very frame the lake shows, for the view
  // of that frame.
  viewer->transform().lookAt({0, 0, 0});
  runFrames(1);
  EXPECT_TRUE(r->enabled());
  const Vec3 above(2, 3, 1), image(2, 2 * 0.1f - 3, 1);
  const Vec4 seen = r->projectionMatrix() * r->worldToCameraMatrix() * Vec4(above, 1);
  const Vec4 want = viewer->projectionMatrix() * viewer->worldToCameraMatrix() * Vec4(image, 1);
  EXPECT_NEAR(seen.x / seen.w, want.x / want.w, 1e-4);
  EXPECT_NEAR(seen.y / seen.w, want.y / want.w, 1e-4);
}

TEST_F(MirrorTest, WaterHiddenBehindTheGroundSkipsTheReflectionAndShowsNoOldOne) {
  MirrorReflection& m = lake("Lake");
  runFrames(1);
  engine::Camera* r = m.m_ReflectionCamera.get();
  ASSERT_NE(r, nullptr);
  auto* surface = m.object().getComponent<engine::MeshRenderer>();
  ASSERT_TRUE(surface->countsPixels) << "asked for as soon as it is in view";
  EXPECT_FLOAT_EQ(materialOf(m).getFloat("_ReflectionShown"), 1);

  // As the renderer reports it: drawn in the last frame, no pixel passed the depth test.
  surface->reportPixelCount(engine().time().frameCount(), false);
  runFrames(1);
  EXPECT_FALSE(r->enabled());
  EXPECT_FLOAT_EQ(materialOf(m).getFloat("_ReflectionShown"), 0) << "a frame where it peeks out shows none";

  surface->reportPixelCount(engine().time().frameCount(), true);
  runFrames(1);
  EXPECT_TRUE(r->enabled());
  EXPECT_FLOAT_EQ(materialOf(m).getFloat("_ReflectionShown"), 1);

  // A count older than the last frame (the lake was out of the view since) says nothing.
  surface->reportPixelCount(engine().time().frameCount() - 1, false);
  runFrames(1);
  EXPECT_TRUE(r->enabled());
}

TEST_F(MirrorTest, TheSharedTextureLivesWhileAnyMirrorUsesIt) {
  MirrorReflection& a = lake("LakeA");
  MirrorReflection& b = lake("LakeB", 2);
  runFrames(1);
  engine::RenderTexture* shared = MirrorReflection::m_ReflectionTexture.get();
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(materialOf(a).texture("_ReflectionTex"), materialOf(b).texture("_ReflectionTex"));

  a.setEnabled(false);
  EXPECT_EQ(a.m_ReflectionCamera.get(), nullptr) << "its own camera goes";
  EXPECT_EQ(MirrorReflection::m_ReflectionTexture.get(), shared) << "the other mirror still samples it";
  runFrames(1);
  EXPECT_EQ(materialOf(b).texture("_ReflectionTex"), shared);

  b.setEnabled(false);
  EXPECT_EQ(MirrorReflection::m_ReflectionTexture.get(), nullptr) << "the last user takes it";
  a.setEnabled(true);
  runFrames(1);
  EXPECT_NE(MirrorReflection::m_ReflectionTexture.get(), nullptr) << "made again on the next update";
  EXPECT_NE(a.m_ReflectionCamera.get(), nullptr);
}

TEST_F(MirrorTest, AGoneViewingCameraIsReplacedByTheMainCamera) {
  engine::SceneObject& other = world().createObject("Other");
  other.transform().setPosition({30, 8, 0});
  auto& second = other.addComponent<engine::Camera>();
  MirrorReflection& m = lake("Lake");
  m.cam = &second;
  runFrames(1);
  EXPECT_EQ(m.cam.get(), &second);
  world().destroyImmediate(other);
  runFrames(1);
  EXPECT_EQ(m.cam.get(), viewer);

  // No main camera: a camera drawing to the screen in its place (the still view behind
  // the end screens) is the one mirrored.
  world().destroyImmediate(viewer->object());
  engine::SceneObject& still = world().createObject("Still");
  auto& standIn = still.addComponent<engine::Camera>();
  runFrames(1);
  EXPECT_EQ(m.cam.get(), &standIn);

  // No camera at all: the update waits instead of failing, and says so once only when
  // the wait outlasts a change of cameras.
  world().destroyImmediate(still);
  runFrames(3);
  EXPECT_EQ(logs().count("no viewing camera"), 0u);
  runFrames(120);
  EXPECT_EQ(logs().count("no viewing camera"), 1u);
}

TEST_F(MirrorTest, TheControlFlipsTheWindingOnlyWhileItsCameraRenders) {
  MirrorReflection& m = lake("Lake");
  runFrames(1);
  engine::Camera* r = m.m_ReflectionCamera.get();
  ASSERT_NE(r, nullptr);
  auto* control = r->object().getComponent<ReflectionCameraControl>();
  auto& g = engine::graphics(engine());
  control->onBeforeRender(*r);
  EXPECT_TRUE(g.invertCulling());
  control->onAfterRender(*r);
  EXPECT_FALSE(g.invertCulling());
  EXPECT_EQ(r->targetTexture.get(), MirrorReflection::m_ReflectionTexture.get());
  control->onBeforeRender(*r);
  world().destroyImmediate(r->object());
  EXPECT_FALSE(g.invertCulling()) << "restored when the camera goes mid-render";
}

}  // namespace
}  // namespace offroad
