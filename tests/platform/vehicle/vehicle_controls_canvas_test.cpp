/*
 * Drives the on-screen vehicle controls through the engine's input and checks what reaches the
 * vehicle. Touches, mouse, keys and axes are set on the input, a step runs, and the result is read
 * from the vehicle's driver input, the alpha of the control images and the wheel's angle. The
 * fixture builds a scene with a car and a canvas for it, and its helpers turn a control into a
 * screen point and a list of fingers into one step of input. Whether arrows or a steering wheel
 * steer is a static flag shared by all tests in the process, so the fixture resets it on both
 * sides of a test.
 */
#include "platform/vehicle/vehicle_controls_canvas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/widgets.h"
#include "platform/vehicle/screen_pointers.h"
#include "platform/vehicle/vehicle_builder.h"
#include "platform/vehicle/vehicle_controls.h"
#include "support/physics_scene.h"

using engine::ScreenBox;
using engine::Touch;
using engine::Vec2;
using engine::VehicleControls;
using engine::VehicleControlsCanvas;

namespace {

class VehicleControlsCanvasTest : public ::testing::Test {
 protected:
  // The flag goes to arrows before the canvas is created, so a test starts from a known choice;
  // tests of the wheel switch over afterwards with applyControlChoice.
  VehicleControlsCanvasTest() {
    VehicleControls::useSteeringWheel = false;
    auto& car = s.world().createObject("Car");
    vehicle = &engine::makeVehicle(car, engine::VehicleTuning{});
    controls = &VehicleControlsCanvas::create(s.world());
  }
  // The flag is static and outlives the scene. Without this reset a wheel test would leave its
  // choice to whatever runs next in the process.
  ~VehicleControlsCanvasTest() override { VehicleControls::useSteeringWheel = false; }

  // Works from the app's current screen size, so a touch placed here lands on the control whatever
  // size the test scene uses.
  Vec2 centerOf(const engine::Ref<engine::SceneObject>& e) {
    const auto& app = s.engine.app();
    return engine::elementScreenBox(*e.get(), app.screenWidth(), app.screenHeight()).center();
  }
  // The list replaces the whole set of touches: a finger missing from it counts as lifted, and an
  // empty list lets go of everything. The step that follows is needed before the driver input
  // shows the change.
  void touch(std::vector<Touch> touches) {
    s.engine.input().setTouches(std::move(touches));
    s.steps(1);
  }

  // Owns the engine and the world. The two raw pointers below refer to components living in that
  // world, so they are good only as long as this member.
  testsupport::PhysicsScene s;
  engine::VehicleController* vehicle = nullptr;
  VehicleControlsCanvas* controls = nullptr;
};

}  // namespace

TEST(ScreenPointers, ElementBoxesScaleWithTheCanvasAndKeepTheirAnchors) {
  testsupport::PhysicsScene s;
  VehicleControlsCanvas& c = VehicleControlsCanvas::create(s.world());
  struct Case {
    int width, height;
    ScreenBox throttle, wheel;
  };
  // The throttle's right edge sits 85 units from the screen's right: 1280 - 85 = 1195 and 1920 -
  // 85 = 1835. At double size the margin doubles too, 2560 - 170 = 2390. The wheel keeps its 65
  // units from the left, so the wider screen does not move it.
  const Case cases[] = {
      // Design resolution: one pixel per canvas unit.
      {1280, 720, {{1065, 450}, {1195, 690}}, {{65, 395}, {335, 665}}},
      // Twice the design: everything doubles.
      {2560, 1440, {{2130, 900}, {2390, 1380}}, {{130, 790}, {670, 1330}}},
      // Wider screen at the same height: right-anchored pedals stay at the right edge.
      {1920, 720, {{1705, 450}, {1835, 690}}, {{65, 395}, {335, 665}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.width << "x" << k.height);
    const ScreenBox t = engine::elementScreenBox(*c.throttlePedal.get(), k.width, k.height);
    const ScreenBox w = engine::elementScreenBox(*c.wheel.get(), k.width, k.height);
    EXPECT_EQ(t.min, k.throttle.min);
    EXPECT_EQ(t.max, k.throttle.max);
    EXPECT_EQ(w.min, k.wheel.min);
    EXPECT_EQ(w.max, k.wheel.max);
  }
  // Outside any canvas there is no box.
  auto& loose = s.world().createObject("Loose");
  loose.addComponent<engine::UiRect>();
  // Just the size is compared, so where such an empty box lies is left open.
  EXPECT_EQ(engine::elementScreenBox(loose, 1280, 720).size(), Vec2(0, 0));
}

TEST_F(VehicleControlsCanvasTest, PedalsAndArrowsHeldByTouchesDriveTheVehicle) {
  touch({{1, centerOf(controls->throttlePedal)}, {2, centerOf(controls->leftArrow)}});
  EXPECT_EQ(vehicle->driverInput().throttle, 1.0f);
  EXPECT_EQ(vehicle->driverInput().brake, 0.0f);
  EXPECT_EQ(vehicle->driverInput().steering, -1.0f);

  // Fingers 1 and 2 are not in this list, so the throttle must fall to 0 in the same step in which
  // the brake, the other arrow and the handbrake come on.
  touch({{3, centerOf(controls->brakePedal)}, {4, centerOf(controls->rightArrow)}, {5, centerOf(controls->handbrakeButton)}});
  EXPECT_EQ(vehicle->driverInput().throttle, 0.0f);
  EXPECT_EQ(vehicle->driverInput().brake, 1.0f);
  EXPECT_EQ(vehicle->driverInput().steering, 1.0f);
  EXPECT_TRUE(vehicle->driverInput().handbrake);

  touch({});
  EXPECT_EQ(vehicle->driverInput().brake, 0.0f);
  EXPECT_EQ(vehicle->driverInput().steering, 0.0f);
  EXPECT_FALSE(vehicle->driverInput().handbrake);
}

TEST_F(VehicleControlsCanvasTest, MouseHeldOverAPedalWorksLikeATouch) {
  // The pointer is moved onto the pedal before the button goes down, so the press begins on the
  // control.
  s.engine.input().movePointer(centerOf(controls->throttlePedal));
  s.engine.input().setPointerButton(engine::PointerButton::Primary, true);
  s.steps(1);
  EXPECT_EQ(vehicle->driverInput().throttle, 1.0f);
  s.engine.input().setPointerButton(engine::PointerButton::Primary, false);
  s.steps(1);
  EXPECT_EQ(vehicle->driverInput().throttle, 0.0f);
}

// A control counts as lit when its image has an alpha of exactly 1. The keys are tried first and
// then the axes, with the driver input and the lighting checked after both.
TEST_F(VehicleControlsCanvasTest, KeysAndControllerAxesAddToTheScreen) {
  auto& in = s.engine.input();
  // Lit controls show what the keys and the controller press, as touches do.
  auto lit = [](const engine::Ref<engine::SceneObject>& e) { return e.get()->getComponent<engine::Image>()->color.a == 1; };
  in.setKey("W", true);
  in.setKey("Right", true);
  in.setKey("Space", true);
  s.steps(1);
  EXPECT_EQ(vehicle->driverInput().throttle, 1.0f);
  EXPECT_EQ(vehicle->driverInput().steering, 1.0f);
  EXPECT_TRUE(vehicle->driverInput().handbrake);
  EXPECT_TRUE(lit(controls->throttlePedal));
  EXPECT_TRUE(lit(controls->rightArrow));
  EXPECT_TRUE(lit(controls->handbrakeButton));
  EXPECT_FALSE(lit(controls->brakePedal));
  EXPECT_FALSE(lit(controls->leftArrow));
  // The keys come up before the axes are set. A Right key still held would add its own steering,
  // and the -0.25 below could not be read on its own.
  in.setKey("W", false);
  in.setKey("Right", false);
  in.setKey("Space", false);
  in.setAxis("Brake", 0.4f);
  in.setAxis("Horizontal", -0.25f);
  s.steps(1);
  EXPECT_FLOAT_EQ(vehicle->driverInput().brake, 0.4f);
  EXPECT_FLOAT_EQ(vehicle->driverInput().steering, -0.25f);
  EXPECT_EQ(vehicle->driverInput().throttle, 0.0f);
  EXPECT_FALSE(vehicle->driverInput().handbrake);
  EXPECT_TRUE(lit(controls->brakePedal));
  // A partial axis value is enough to light a control: -0.25 lights the left arrow although the
  // steering is far from full.
  EXPECT_TRUE(lit(controls->leftArrow));
  EXPECT_FALSE(lit(controls->throttlePedal));
  EXPECT_FALSE(lit(controls->handbrakeButton));
}

TEST_F(VehicleControlsCanvasTest, SteeringWheelTurnsWithTheDragAndCentresWhenLetGo) {
  VehicleControls::useSteeringWheel = true;
  // Setting the flag does not by itself swap the controls on a canvas that already exists; this
  // call activates the wheel set and hides the arrows.
  controls->applyControlChoice();
  EXPECT_TRUE(controls->steeringWheelSet.get()->activeSelf());
  EXPECT_FALSE(controls->arrowSet.get()->activeSelf());
  const Vec2 c = centerOf(controls->wheel);
  // Grab at the wheel's right edge and drag a quarter turn clockwise (down on screen).
  touch({{7, c + Vec2(100, 0)}});
  // The finger follows a circle round the wheel's centre: (100, 0) is 0 degrees, (70, 70) is 45
  // and (0, 100) is 90. Screen y grows downwards, so rising angles run clockwise, which steers to
  // the right.
  touch({{7, c + Vec2(70, 70)}});
  touch({{7, c + Vec2(0, 100)}});
  EXPECT_NEAR(controls->wheelAngleDeg(), 90.0f, 0.5f);
  // A quarter turn giving half steering fits a full lock at 180 degrees.
  EXPECT_NEAR(vehicle->driverInput().steering, 0.5f, 0.01f);
  // The left-arrow spot does nothing while the wheel is the control.
  touch({{7, c + Vec2(0, 100)}, {8, centerOf(controls->leftArrow)}});
  // Finger 7 has not moved, so the wheel stays at 90 degrees. An arrow still listening to finger 8
  // would have pulled the steering to the left.
  EXPECT_NEAR(vehicle->driverInput().steering, 0.5f, 0.01f);
  // Dragging on past full lock stops at full lock.
  for (float a : {135.0f, 180.0f, 225.0f, 270.0f}) {
    // The drag goes on from 90 degrees in steps of 45. Small steps keep its direction clear, since
    // a jump of half a turn could be read either way round.
    const float r = a * engine::Deg2Rad;
    touch({{7, c + Vec2(std::cos(r), std::sin(r)) * 100.0f}});
  }
  EXPECT_EQ(vehicle->driverInput().steering, 1.0f);
  touch({});
  // The wheel gets 60 steps to come back. The exact zeros below mean that it ends on the centre
  // and does not just creep towards it.
  s.steps(60);
  EXPECT_EQ(controls->wheelAngleDeg(), 0.0f);
  EXPECT_EQ(vehicle->driverInput().steering, 0.0f);
}

TEST_F(VehicleControlsCanvasTest, SteeringWheelShowsTheSteeringWhateverGivesIt) {
  VehicleControls::useSteeringWheel = true;
  controls->applyControlChoice();
  auto& in = s.engine.input();
  engine::SceneObject& wheel = *controls->wheel.get();
  auto lit = [&wheel] { return wheel.getComponent<engine::Image>()->color.a == 1; };
  // Turned by `deg` clockwise, whichever way round the angle is read back.
  auto turnedBy = [&wheel](float deg) {
    // Comparing cosines makes 180 and -180, or 0 and 360, count as the same angle. The limit of
    // 0.9999 allows about 0.8 degrees of error. The minus sign is there because a clockwise turn
    // is a negative rotation about z.
    return std::cos((-wheel.transform().localEulerAngles().z - deg) * engine::Deg2Rad) > 0.9999f;
  };
  s.steps(1);
  EXPECT_FALSE(lit());
  in.setKey("Right", true);
  s.steps(30);
  EXPECT_EQ(vehicle->driverInput().steering, 1.0f);
  EXPECT_TRUE(lit()) << "a key lights the wheel as a hand on it does";
  EXPECT_TRUE(turnedBy(controls->maxWheelDeg)) << "and turns it to full lock";
  in.setKey("Right", false);
  s.steps(60);
  EXPECT_FALSE(lit());
  EXPECT_TRUE(turnedBy(0));
  // A hand on the wheel lights it too.
  const Vec2 c = centerOf(controls->wheel);
  // The finger is set down and not dragged, so holding the wheel is enough to light it, without
  // any turn.
  touch({{7, c + Vec2(100, 0)}});
  EXPECT_TRUE(lit());
  touch({});
}

TEST_F(VehicleControlsCanvasTest, HiddenControlsLeaveTheVehicleWithoutInput) {
  s.engine.input().setKey("W", true);
  s.steps(1);
  // Stops the test here if the key never drove the vehicle, since a zero after hiding would then
  // prove nothing.
  ASSERT_EQ(vehicle->driverInput().throttle, 1.0f);
  controls->object().setActive(false);
  // No step has run since the canvas was hidden, so switching it off must itself clear the input
  // and not leave the last throttle on the vehicle.
  EXPECT_EQ(vehicle->driverInput().throttle, 0.0f);
  // W is still held during these steps; the throttle staying at 0 shows that hidden controls no
  // longer pass input on.
  s.steps(3);
  EXPECT_EQ(vehicle->driverInput().throttle, 0.0f);
}
