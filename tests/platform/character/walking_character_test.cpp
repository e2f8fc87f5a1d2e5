/*
 * Drives a walking character through a simulated physics scene and checks where it ends up. OnFoot
 * lays the ground, places the character and lets it settle; the tests then set move input, feed
 * touches and keys through the engine's input, or attach a follow camera, and advance the scene
 * before reading the results. Move input stays in force until it is replaced, so the stages of one
 * test build on each other. The expected distances rest on a step of 0.02 s, which makes 50 steps
 * one second.
 */
#include "platform/character/walking_character.h"

#include <gtest/gtest.h>

#include "platform/character/walking_controls_canvas.h"
#include "platform/character/walking_follow_camera.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/widgets.h"
#include "support/physics_scene.h"

using engine::Vec3;
using engine::WalkingCharacter;
using testsupport::PhysicsScene;

namespace {

// The person starts 0.05 above the ground and gets 25 steps, half a second, to come to rest before
// a test looks at it. Both raw pointers refer to objects in the world of s, so they are valid only
// while the fixture lives.
struct OnFoot {
  PhysicsScene s;
  engine::SceneObject* person = nullptr;
  WalkingCharacter* walker = nullptr;
  OnFoot() {
    s.ground();
    person = &s.world().createObject("Player");
    person->setTag("PlayerCollider");
    person->transform().setPosition({0, 0.05f, 0});
    walker = &WalkingCharacter::create(*person);
    s.steps(25);
  }
  Vec3 pos() const { return person->transform().position(); }
  float yaw() const { return person->transform().eulerAngles().y; }
};

}  // namespace

TEST(WalkingCharacter, WalksTurnsAndBacksOffOnTheGround) {
  OnFoot f;
  EXPECT_TRUE(f.walker->isGrounded());
  EXPECT_NEAR(f.pos().y, 0.0f, 0.05f);
  f.walker->setMoveInput(1, 0);
  f.s.steps(50);
  EXPECT_NEAR(f.pos().z, f.walker->walkSpeed, 0.3f);
  EXPECT_NEAR(f.pos().x, 0.0f, 1e-3f);
  // Turning right on the spot: 0.6 s at 150 degrees a second.
  f.walker->setMoveInput(0, 1);
  f.s.steps(30);
  EXPECT_NEAR(f.yaw(), 90.0f, 1.0f);
  const Vec3 before = f.pos();
  f.walker->setMoveInput(-1, 0);
  f.s.steps(50);
  // The right turn left it facing +x, so one second of backing off lowers x by backwardSpeed.
  EXPECT_NEAR(f.pos().x - before.x, -f.walker->backwardSpeed, 0.3f);
  // A dot product above 0.9999 allows a tilt of less than one degree.
  EXPECT_GT(glm::dot(f.person->transform().up(), Vec3(0, 1, 0)), 0.9999f);
  // Let go: it stands still.
  f.walker->setMoveInput(0, 0);
  f.s.steps(10);
  const Vec3 stop = f.pos();
  f.s.steps(20);
  EXPECT_LT(glm::length(f.pos() - stop), 0.01f);
}

TEST(WalkingCharacter, WallsStopItAndTriggersSeeIt) {
  OnFoot f;
  f.s.staticBox("Wall", {0, 1, 3}, {6, 2, 0.5f});
  auto& spot = f.s.staticBox("CarSpot", {4, 1, 0}, {2, 2, 2}, true);
  auto& log = spot.addComponent<testsupport::ContactLog>();
  f.walker->setMoveInput(1, 0);
  f.s.steps(100);
  // The wall's near face is at 3 - 0.25 = 2.75, so a radius of 0.35 halts the centre near 2.4; the
  // bound of 2.45 leaves 0.05 of slack.
  EXPECT_LT(f.pos().z, 3 - 0.25f - 0.3f);  // capsule radius 0.35 stops it before the wall
  // Forward input is still 1, so facing it along x is enough to send it into the trigger, which
  // spans x from 3 to 5.
  f.person->transform().setPosition({0, 0, 0});
  f.person->transform().setEulerAngles({0, 90, 0});
  f.s.steps(50);  // walks 3.5 m along x, into the spot
  EXPECT_EQ(log.lines, (std::vector<std::string>{"entered Player"}));
}

TEST(WalkingCharacter, JoystickAndKeysMoveItAndHiddenControlsStopIt) {
  OnFoot f;
  auto& controls = engine::WalkingControlsCanvas::create(f.s.world());
  const auto& app = f.s.engine.app();
  const engine::Vec2 c = engine::elementScreenBox(*controls.pad.get(), app.screenWidth(), app.screenHeight()).center();
  f.s.engine.input().setTouches({{1, c + engine::Vec2(0, -200)}});  // outside the pad: nothing
  f.s.steps(1);
  EXPECT_EQ(f.walker->forwardInput(), 0.0f);
  f.s.engine.input().setTouches({{2, c + engine::Vec2(35, 0)}});  // half right
  f.s.steps(1);
  // Keeping touch id 2 continues the drag that began on the pad. Screen y grows downward, so -100
  // is up, while the knob's own y comes out positive.
  f.s.engine.input().setTouches({{2, c + engine::Vec2(0, -100)}});  // dragged up past full travel
  f.s.steps(1);
  EXPECT_FLOAT_EQ(f.walker->forwardInput(), 1.0f);
  EXPECT_FLOAT_EQ(f.walker->turnInput(), 0.0f);
  EXPECT_FLOAT_EQ(controls.knob.get()->getComponent<engine::UiRect>()->anchoredPosition.y, controls.knobTravel);
  f.s.engine.input().setTouches({});
  f.s.engine.input().setKey("A", true);
  f.s.steps(1);
  EXPECT_FLOAT_EQ(f.walker->turnInput(), -1.0f);
  controls.object().setActive(false);
  // Read without a step in between: deactivating the controls clears the turn at once, although A
  // is still held.
  EXPECT_FLOAT_EQ(f.walker->turnInput(), 0.0f);
}

TEST(WalkingCharacter, FollowCameraFindsItAndStaysBehind) {
  OnFoot f;
  auto& cam = f.s.world().createObject("PlayerCamera");
  auto& follow = cam.addComponent<engine::WalkingFollowCamera>();
  f.s.steps(1);
  EXPECT_EQ(follow.target.get(), f.person);
  EXPECT_NEAR(cam.transform().position().z, f.pos().z - follow.distance, 0.05f);
  EXPECT_NEAR(cam.transform().position().y, follow.height, 0.05f);
}
