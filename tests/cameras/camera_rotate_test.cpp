/*
 * Steps an orbiting camera through whole game frames with scripted keys, mouse axes, scroll and
 * touch events, then compares its goals with where its transform really is. orbit() builds the
 * scene; a test then sets inputs, which stay held until it changes them, runs frames and reads the
 * result. xDeg(), yDeg() and desiredDistance() are goals that the transform eases towards, so a
 * check on the transform after a drag or a zoom needs many more frames than a check on a goal.
 * Clamping and angle maths are tested directly, without a world.
 */
#include "cameras/camera_rotate.h"

#include <cmath>
#include <limits>

#include <SDL.h>
#include <gtest/gtest.h>

#include "cameras/orbit_math.h"
#include "platform/input/sdl_input.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "support/game_fixture.h"

namespace offroad {
namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// A camera 5 m from a target at the origin, looking at it with the given Euler angles.
class CameraRotateTest : public testing::GameTest {
 protected:
  // The angles must be set before the position, which is worked out from forward(): with zero
  // angles the camera lands at (0, 0, -5). The target is assigned only after addComponent returns,
  // so tests run a frame before relying on the orbit's state.
  CameraRotate& orbit(Vec3 euler = {0, 0, 0}) {
    SceneObject& target = world().createObject("Target");
    SceneObject& cam = world().createObject("Camera");
    cam.transform().setEulerAngles(euler);
    cam.transform().setPosition(-(cam.transform().forward() * 5.0f));
    auto& o = cam.addComponent<CameraRotate>();
    o.targetObject = &target;
    return o;
  }
  engine::Input& input() { return engine().input(); }
  void release() {
    input().setAxis("Mouse X", NaN);
    input().setAxis("Mouse Y", NaN);
    input().setPointerButton(engine::PointerButton::Primary, false);
    input().setPointerButton(engine::PointerButton::Middle, false);
  }
};

TEST(CameraRotateClamp, WrapsOnceThenClamps) {
  struct Case {
    float angle, min, max, expected;
  };
  // 730 within -800..800 gives 370, which shows that a single turn is taken off and no more. 350
  // is less than a full turn, so it is not read as -10 but clamped to 80.
  const Case cases[] = {{370, -80, 80, 10}, {-370, -80, 80, -10}, {730, -800, 800, 370}, {100, -80, 80, 80},
                        {-100, -80, 80, -80}, {350, -20, 80, 80},  {45, -80, 80, 45}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    EXPECT_FLOAT_EQ(CameraRotate::ClampAngle(c.angle, c.min, c.max), c.expected);
  }
}

TEST(OrbitMath, UnsignedAngleIsZeroForNullVectorsAndIgnoresSign) {
  // A zero-length vector has no direction, and dividing by its length would give NaN; the agreed
  // answer is 0.
  EXPECT_FLOAT_EQ(unsignedAngle({0, 0, 0}, {1, 0, 0}), 0);
  EXPECT_NEAR(unsignedAngle({1, 0, 0}, {0, 0, 1}), 90, 1e-4f);
  EXPECT_NEAR(unsignedAngle({1, 0, 0}, {-1, 0, 0}), 180, 1e-4f);
  EXPECT_NEAR(unsignedAngle({1, 1, 0}, {1, -1, 0}), 90, 1e-4f);
}

TEST_F(CameraRotateTest, IdleCirclingStartsInThe51stIdleFrameAndRampsGently) {
  CameraRotate& o = orbit();
  runFrames(1);  // first frame: Init again; the late update is the first idle frame
  const float start = o.xDeg();
  runFrames(49);
  EXPECT_EQ(o.xDeg(), start) << "50 steps of 0.02 stay just under 1 in single precision";
  runFrames(1);
  EXPECT_GT(o.xDeg(), start);
  EXPECT_NEAR(o.idleSmooth(), 0.02f * 0.005f, 1e-7f);
  // The first step was 0.0001, and 801 equal steps would only reach about 0.08. Arriving at 1
  // shows that the steps themselves grow.
  runFrames(800);
  EXPECT_FLOAT_EQ(o.idleSmooth(), 1.0f) << "full speed after about 790 frames";
  const float before = o.xDeg();
  runFrames(1);
  EXPECT_NEAR(o.xDeg() - before, 0.2f, 1e-4f) << "200 x 0.001 degrees per frame at full speed";
}

TEST_F(CameraRotateTest, ARotateOnOffOfZeroOrBelowNeverCircles) {
  for (float off : {0.0f, -1.0f}) {
    CameraRotate& o = orbit();
    o.rotateOnOff = off;
    runFrames(1);
    const float start = o.xDeg();
    // Far beyond the 51 idle frames after which the default setting starts to circle.
    runFrames(600);
    EXPECT_EQ(o.xDeg(), start) << off;
  }
}

TEST_F(CameraRotateTest, AltControlMiddleDragChangesOnlyTheDistance) {
  CameraRotate& o = orbit({10, 20, 0});
  // Thirty frames stay short of the 51 that start idle circling, yet leave the idle timer above 0,
  // so a frozen timer can be told from a reset one.
  runFrames(30);
  const engine::Quat rotation = o.transform().rotation();
  const float idle = o.idleTimer();
  input().setKey("Left Alt", true);
  input().setKey("Left Ctrl", true);
  input().setPointerButton(engine::PointerButton::Middle, true);
  input().setPointerButton(engine::PointerButton::Primary, true);  // would orbit otherwise
  input().setAxis("Mouse Y", 1);
  input().setAxis("Mouse X", 3);
  runFrames(10);
  EXPECT_EQ(o.transform().rotation(), rotation) << "rotation untouched";
  EXPECT_EQ(o.idleTimer(), idle) << "idle timer frozen";
  EXPECT_LT(o.desiredDistance(), 5.0f) << "mouse up pulls in";
  // Without Control it is an orbit drag again.
  input().setKey("Left Ctrl", false);
  runFrames(2);
  EXPECT_NE(o.transform().rotation(), rotation);
  EXPECT_EQ(o.idleTimer(), 0);
}

TEST_F(CameraRotateTest, PitchStopsAtItsLimits) {
  CameraRotate& o = orbit();
  runFrames(1);
  input().setPointerButton(engine::PointerButton::Primary, true);
  input().setAxis("Mouse Y", -5);  // drag down: the pitch goal rises
  runFrames(20);
  EXPECT_FLOAT_EQ(o.yDeg(), 80);
  input().setAxis("Mouse Y", 5);
  // From 80 down to -80 is 160 degrees, twice the way of the first drag, hence twice the frames.
  runFrames(40);
  EXPECT_FLOAT_EQ(o.yDeg(), -80);
  release();
  runFrames(200);
  // Settled on the goal: looking 80 degrees up from below the target.
  EXPECT_NEAR(o.transform().eulerAngles().x, 280, 0.5f);
}

TEST_F(CameraRotateTest, ZoomStaysWithinItsLimitsEachNotchAFixedRatio) {
  CameraRotate& o = orbit();
  runFrames(1);
  input().addScroll(1);
  runFrames(1);
  EXPECT_NEAR(o.desiredDistance(), 5.0f * (1 - 0.02f * 40), 1e-4f);
  // One notch multiplies the distance by 0.2, so 5 became 1 and the next would give 0.2, below the
  // lower limit of 0.6.
  for (int i = 0; i < 20; ++i) {
    input().addScroll(1);
    runFrames(1);
  }
  EXPECT_FLOAT_EQ(o.desiredDistance(), 0.6f);
  for (int i = 0; i < 40; ++i) {
    input().addScroll(-3);
    runFrames(1);
  }
  EXPECT_FLOAT_EQ(o.desiredDistance(), 20);
  // Only the goal has reached 20 so far; the position needs these frames to catch up.
  runFrames(300);
  EXPECT_NEAR(glm::length(o.transform().position()), 20, 0.01f) << "the camera follows the goal";
}

TEST_F(CameraRotateTest, AnUpwardStartTakesAnUnsignedPitchAndSwingsDown) {
  // A negative x angle looks up, so orbit() puts the camera 5 x sin 30 = 2.5 m below the target.
  // The start pitch is measured without its sign, the goal becomes +30, and the camera climbs over
  // to the upper side.
  CameraRotate& o = orbit({-30, 0, 0});  // looking 30 degrees up
  runFrames(1);
  EXPECT_NEAR(o.yDeg(), 30, 1e-3f);
  runFrames(100);
  EXPECT_NEAR(o.transform().eulerAngles().x, 30, 0.1f) << "now looking 30 degrees down";
}

TEST_F(CameraRotateTest, AMissingTargetIsCreatedOnceAndKeptAcrossEnablings) {
  SceneObject& cam = world().createObject("Camera");
  auto& o = cam.addComponent<CameraRotate>();
  runFrames(1);
  ASSERT_TRUE(o.targetObject);
  EXPECT_EQ(o.targetObject.get()->name(), "Cam Target");
  EXPECT_NEAR(glm::length(o.targetObject.get()->transform().position() - Vec3{0, 0, 5}), 0, 1e-4f);
  // Compared by address later, since a second object of the same name would pass a check by name.
  SceneObject* created = o.targetObject.get();
  o.setEnabled(false);
  o.setEnabled(true);
  runFrames(1);
  EXPECT_EQ(o.targetObject.get(), created);
  EXPECT_EQ(world().findAll("Cam Target").size(), 1u);
}

TEST_F(CameraRotateTest, ARemovedTargetStopsTheCameraWithOneLogLine) {
  CameraRotate& o = orbit();
  runFrames(5);
  const Vec3 at = o.transform().position();
  world().destroyImmediate(*o.targetObject.get());
  // A message written on every update would appear 30 times here.
  runFrames(30);
  EXPECT_EQ(o.transform().position(), at);
  EXPECT_EQ(logs().count("CameraRotate: the target object is gone; the camera stays put"), 1u);
}

TEST_F(CameraRotateTest, ATouchDragTurnsItLikeAMouseDrag) {
  CameraRotate& o = orbit();
  runFrames(1);
  const float start = o.xDeg();
  engine::SdlInputTranslator touch(engine().input());
  touch.setWindowSize(1280, 720, 1280, 720);
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  // The same event object is reused below, so the motions carry the id of the finger that went
  // down.
  e.tfinger.fingerId = 7;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.5f;
  touch.handle(e);
  runFrames(1);
  for (int i = 0; i < 10; ++i) {
    e.type = SDL_FINGERMOTION;
    // SDL gives finger positions as fractions of the window: 0.01 of 1280 is 12.8 pixels per
    // frame.
    e.tfinger.x += 0.01f;
    e.tfinger.dx = 0.01f;
    e.tfinger.dy = 0;
    touch.handle(e);
    runFrames(1);
  }
  EXPECT_GT(o.xDeg(), start + 10) << "the finger dragged right, the yaw goal followed";
  EXPECT_EQ(o.idleTimer(), 0);
}

}  // namespace
}  // namespace offroad
