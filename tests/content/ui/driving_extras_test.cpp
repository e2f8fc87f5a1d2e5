/*
 * Drives the shipped gameplay scene to test the speedometer, the countdown alarm, the return to
 * the track and the driving options. The plain functions behind them are checked first with fixed
 * numbers where they exist; the scene tests then change a speed, a timer, a pose or a preference,
 * run frames, and read the result from the live objects. Values such as the calm colour, the start
 * position and the wheel's place are saved before the change, because later checks compare against
 * them.
 */
#include "content/ui/driving_extras.h"

#include <cstdlib>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "gameplay/controller/game_controller.h"
#include "gameplay/countdown/countdown_cue.h"
#include "gameplay/countdown/timer.h"
#include "gameplay/hud/speedometer.h"
#include "gameplay/vehicle/back_to_track.h"
#include "gameplay/vehicle/driving_options.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle_controls_canvas.h"
#include "platform/scene/engine.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle_controller.h"
#include "state/extra_keys.h"
#include "state/game_context.h"
#include "support/gameplay_engine.h"

namespace offroad {
namespace {

// The shipped gameplay scene, headless, past its opening tour.
struct Gameplay : testing::GameplayEngine {
  void start() {
    GameplayEngine::start();
    e->runFrame();
    // A missing controller is passed over here, so tests that need one assert it themselves.
    if (GameController* c = GameController::Instance.get()) c->SkipCameraAnimations();
    e->runFrame();
  }
  void runSeconds(double seconds) {
    // Counts frames at 60 to the second. Adding 0.5 before the cast rounds to the nearest frame,
    // so 0.1 seconds gives 6 frames even if the product falls just short of 6.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) e->runFrame();
  }
  std::string text(const std::string& path) {
    engine::SceneObject* o = e->world().find(path);
    engine::Text* t = o ? o->getComponent<engine::Text>() : nullptr;
    // A missing object or label gives a readable marker with its path, so a comparison fails with
    // a useful message instead of dereferencing null. Where the text goes through atoi, the marker
    // reads as 0.
    return t ? t->text : "<missing " + path + ">";
  }
};

TEST(Speedometer, ReadingsRoundInTheChosenUnit) {
  using option_keys::SpeedUnit;
  struct Case {
    float kmh;
    SpeedUnit unit;
    int32_t shown;
  };
  // The sign is dropped, so reversing at -12.2 shows 12. Conversion comes before rounding: 100
  // km/h is 62.1 mph and shows 62, and 1 km/h is 0.62 mph and shows 1. Readings stop at 999, and a
  // NaN shows 0.
  const Case cases[] = {{0, SpeedUnit::Kmh, 0},     {49.6f, SpeedUnit::Kmh, 50},  {-12.2f, SpeedUnit::Kmh, 12},
                        {100, SpeedUnit::Mph, 62},  {1.0f, SpeedUnit::Mph, 1},    {5000, SpeedUnit::Kmh, 999},
                        {std::numeric_limits<float>::quiet_NaN(), SpeedUnit::Kmh, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kmh);
    EXPECT_EQ(speedReading(c.kmh, c.unit), c.shown);
  }
  EXPECT_EQ(gearText(-1), "R");
  EXPECT_EQ(gearText(3), "3");
  EXPECT_EQ(gearText(0), "N");
}

TEST(Speedometer, ShowsTheVehiclesSpeedAndGearAndFollowsTheUnitAtOnce) {
  Gameplay g;
  g.start();
  GameController* c = GameController::Instance.get();
  ASSERT_NE(c, nullptr);
  engine::VehicleController* v = c->vehicleController();
  ASSERT_NE(v, nullptr);
  g.e->runFrame();
  EXPECT_EQ(g.text("Speedometer/Speed"), "0");
  EXPECT_EQ(g.text("Speedometer/Unit"), "km/h");
  EXPECT_EQ(g.text("Speedometer/GearBadge/Gear"), "1");

  v->setCurrentSpeedKmh(72);
  g.e->runFrame();
  const int kmh = std::atoi(g.text("Speedometer/Speed").c_str());
  // The tolerance leaves room for the speed to change during the frame that runs between setting
  // it and reading the label.
  EXPECT_NEAR(kmh, 72, 2);
  EXPECT_NE(g.text("Speedometer/GearBadge/Gear"), "1") << "72 km/h is above first gear";

  option_keys::SpeedUnitChoice.write(g.e->prefs(), static_cast<int32_t>(option_keys::SpeedUnit::Mph));
  // The speed is set again because a frame has passed since the last time. 72 km/h is 44.7 mph,
  // hence the 45 expected below.
  v->setCurrentSpeedKmh(72);
  g.e->runFrame();
  EXPECT_EQ(g.text("Speedometer/Unit"), "mph");
  EXPECT_NEAR(std::atoi(g.text("Speedometer/Speed").c_str()), 45, 2);
}

TEST(CountdownCue, TheLastTenSecondsTurnThePillRedAndKnockOncePerSecond) {
  struct Case {
    float shown;
    bool running;
    bool alarm;
  };
  // The alarm covers readings from 10 down to 1. It is off at 0, where the time is already up, and
  // off at 5 when the clock is not running.
  const Case cases[] = {{11, true, false}, {10, true, true}, {1, true, true}, {0, true, false}, {5, false, false}};
  for (const Case& c : cases) EXPECT_EQ(CountdownCue::inAlarm(c.shown, 10, c.running), c.alarm) << c.shown;

  Gameplay g;
  g.start();
  Timer* timer = Timer::Instance.get();
  ASSERT_NE(timer, nullptr);
  engine::SceneObject* pill = g.e->world().find("GameplayHud/Countdown");
  ASSERT_NE(pill, nullptr);
  auto* cue = pill->getComponent<CountdownCue>();
  ASSERT_NE(cue, nullptr);
  const engine::Vec4 calm = pill->getComponent<engine::Image>()->color;

  // The checks fall half a second away from each change of the clock. After 1.5 seconds 10.5
  // remain, which is still before the alarm; after 2.5 seconds 9.5 remain and the clock shows 10.
  timer->StartTimer(12);
  g.runSeconds(1.5);
  EXPECT_FALSE(cue->alarmOn());
  EXPECT_EQ(pill->getComponent<engine::Image>()->color, calm);
  g.runSeconds(1);  // 10 on the clock
  EXPECT_TRUE(cue->alarmOn());
  EXPECT_EQ(pill->getComponent<engine::Image>()->color, cue->alarmColor);
  EXPECT_EQ(cue->ticksPlayed(), 1);
  g.runSeconds(3);
  // By now 5.5 seconds have passed and 6.5 remain, so the clock has shown 10, 9, 8 and 7, with one
  // knock for each.
  EXPECT_EQ(cue->ticksPlayed(), 4) << "one knock per second shown";
  EXPECT_EQ(g.text("GameplayHud/Countdown/CountdownText"), "00:07") << "the countdown's own text is untouched";

  g.e->prefs().setInt("Sound", 0);
  // Two more seconds take the clock past 6 and 5, which would have brought the count to 6 with
  // sound on.
  g.runSeconds(2);
  EXPECT_EQ(cue->ticksPlayed(), 4) << "no knock with sound effects off";

  // A time bonus lifts the clock out of the alarm.
  timer->StartTimer(30);
  g.runSeconds(0.1);
  EXPECT_FALSE(cue->alarmOn());
  EXPECT_EQ(pill->getComponent<engine::Image>()->color, calm);
}

TEST(BackToTrack, PutsTheVehicleUprightOnTheLastCheckpointForFiveSeconds) {
  Gameplay g;
  g.start();
  GameController* c = GameController::Instance.get();
  BackToTrack* back = BackToTrack::Instance.get();
  Timer* timer = Timer::Instance.get();
  ASSERT_TRUE(c && back && timer);
  engine::SceneObject* vehicle = c->currentVehicle.get();
  ASSERT_NE(vehicle, nullptr);
  g.runSeconds(0.5);
  const engine::Vec3 start = vehicle->transform().position();
  // There must be a target before any checkpoint has been passed; the first return below shows
  // that it is the starting place.
  ASSERT_TRUE(back->target());

  // Off the road, on its side.
  vehicle->transform().setPosition(start + engine::Vec3{30, 1, 10});
  vehicle->transform().setEulerAngles({0, 70, 90});
  g.runSeconds(0.5);
  // Read immediately before the call, with no frame in between, so the difference is the cost
  // alone and not time that ran off the clock.
  const float before = timer->CurrentTime;
  ASSERT_TRUE(back->putBack());
  EXPECT_FLOAT_EQ(timer->CurrentTime, before - BackToTrack::CostSec);
  g.runSeconds(1);
  engine::Vec3 at = vehicle->transform().position();
  // Only x and z are compared, since the vehicle has had a second to move on its suspension and
  // its height may differ.
  EXPECT_NEAR(at.x, start.x, 0.5);
  EXPECT_NEAR(at.z, start.z, 0.5);
  EXPECT_GT(vehicle->transform().up().y, 0.95f) << "upright";

  // After a checkpoint it goes back there, facing the way the gate does.
  engine::SceneObject& gate = g.e->world().createObject("TestGate");
  gate.transform().setPosition(start + engine::Vec3{0, 0, 40});
  // A quarter turn about y points the gate's forward along x. The vehicle must therefore end up
  // with forward.x near 1, which tells the gate's heading apart from an unturned one.
  gate.transform().setEulerAngles({0, 90, 0});
  // The gate is reported directly instead of being driven through, and from here on it replaces
  // the starting place as the target.
  back->checkpointPassed(gate);
  ASSERT_TRUE(back->putBack());
  g.runSeconds(1);
  at = vehicle->transform().position();
  EXPECT_NEAR(at.z, start.z + 40, 0.5);
  EXPECT_NEAR(vehicle->transform().forward().x, 1, 0.05);

  // Once the level is over there is nothing to put back, and nothing is charged.
  c->levelFailed();
  const float after = timer->CurrentTime;
  EXPECT_FALSE(back->putBack());
  EXPECT_FLOAT_EQ(timer->CurrentTime, after);
}

TEST(DrivingOptions, LeftHandedMirrorsAndTheFarChaseBacksOff) {
  const ControlPlace wheel{{0, 0}, {200, 190}};
  const ControlPlace m = mirrored(wheel, 400);  // a 270-wide wheel alone: 65 + 335 from the edge
  EXPECT_EQ(m.anchor, (engine::Vec2{1, 0}));
  EXPECT_EQ(m.position, (engine::Vec2{-200, 190}));
  // Mirroring twice with the same span must give back the first position, or switching handedness
  // back and forth would make the controls drift.
  EXPECT_EQ(mirrored(m, 400).position, wheel.position);
  // Two arrows keep their order: the left one still left of the right one.
  const ControlPlace left = mirrored({{0, 0}, {115, 120}}, 415);
  const ControlPlace right = mirrored({{0, 0}, {300, 120}}, 415);
  EXPECT_LT(left.position.x, right.position.x);
  const ChasePlace usual{6.5f, 2.4f, 1.2f};
  EXPECT_FLOAT_EQ(chasePlaceFor(0, usual).distance, usual.distance);
  EXPECT_GT(chasePlaceFor(1, usual).distance, usual.distance);
  EXPECT_GT(chasePlaceFor(1, usual).height, usual.height);
}

TEST(DrivingOptions, StoredOptionsApplyAtOnceAndBack) {
  using namespace option_keys;
  Gameplay g;
  g.start();
  GameController* c = GameController::Instance.get();
  auto* controls = g.e->world().findObjectOfType<engine::VehicleControlsCanvas>();
  // The cast gives null for any other kind of camera, and the assertion below then ends the test.
  auto* chase = dynamic_cast<engine::FollowCamera*>(c->vehicleCamera.get());
  ASSERT_TRUE(c && controls && chase);
  engine::SceneObject* camera = c->VehicleCameraObject.get();
  auto* bonnet = camera->getComponent<BonnetView>();
  ASSERT_NE(bonnet, nullptr);
  auto* wheel = controls->wheel.get()->getComponent<engine::UiRect>();
  // These are copies taken before any option is written, and the end of the test expects exactly
  // these values again.
  const engine::Vec2 wheelAnchor = wheel->anchorMin;
  const engine::Vec2 wheelAt = wheel->anchoredPosition;
  const float usualDistance = chase->distance;
  g.e->runFrame();
  EXPECT_FLOAT_EQ(c->vehicleController()->steerRateScale, 1);
  EXPECT_TRUE(chase->enabled());
  EXPECT_FALSE(bonnet->enabled());

  auto& prefs = g.e->prefs();
  LeftHanded.write(prefs, 1);
  ControlsSize.write(prefs, 1.2f);
  ControlsOpacity.write(prefs, 0.4f);
  SteeringSensitivity.write(prefs, 1.5f);
  SteeringReturn.write(prefs, 0.5f);
  CameraViewChoice.write(prefs, static_cast<int32_t>(CameraView::ChaseFar));
  // All six preferences are picked up in this single frame, without reloading the scene.
  g.e->runFrame();
  EXPECT_EQ(wheel->anchorMin, (engine::Vec2{1 - wheelAnchor.x, wheelAnchor.y}));
  EXPECT_EQ(wheel->anchoredPosition.x, -wheelAt.x) << "alone in its group, the wheel mirrors exactly";
  auto* leftArrow = controls->leftArrow.get()->getComponent<engine::UiRect>();
  auto* rightArrow = controls->rightArrow.get()->getComponent<engine::UiRect>();
  EXPECT_LT(leftArrow->anchoredPosition.x, rightArrow->anchoredPosition.x);
  EXPECT_EQ(wheel->scale, (engine::Vec2{1.2f, 1.2f}));
  auto* throttle = controls->throttlePedal.get()->getComponent<engine::UiRect>();
  auto* brake = controls->brakePedal.get()->getComponent<engine::UiRect>();
  EXPECT_LT(throttle->anchorMin.x, 0.5f) << "the pedals go to the left";
  // The pedals are mirrored as a group, like the arrows, so they change sides without changing
  // places with each other.
  EXPECT_GT(throttle->anchoredPosition.x, brake->anchoredPosition.x) << "the throttle stays right of the brake";
  EXPECT_FLOAT_EQ(controls->idleAlpha, 0.4f);
  EXPECT_FLOAT_EQ(c->vehicleController()->steerRateScale, 1.5f);
  EXPECT_FLOAT_EQ(c->vehicleController()->steerReturnScale, 0.5f);
  EXPECT_GT(chase->distance, usualDistance);

  CameraViewChoice.write(prefs, static_cast<int32_t>(CameraView::Bonnet));
  g.runSeconds(0.2);
  // The two views must not run together, as both would place the same camera object.
  EXPECT_FALSE(chase->enabled());
  EXPECT_TRUE(bonnet->enabled());
  const engine::Transform& v = c->currentVehicle.get()->transform();
  EXPECT_LT(glm::length(camera->transform().position() - v.position()), 3.0f) << "on the vehicle";
  EXPECT_GT(glm::dot(camera->transform().forward(), v.forward()), 0.99f) << "looking ahead";

  // Only the handedness and the view are put back. The size stays at 1.2, so the wheel's position
  // has to come out the same whatever its scale.
  LeftHanded.write(prefs, 0);
  CameraViewChoice.write(prefs, static_cast<int32_t>(CameraView::ChaseNear));
  g.e->runFrame();
  EXPECT_EQ(wheel->anchorMin, wheelAnchor);
  EXPECT_EQ(wheel->anchoredPosition, wheelAt);
  EXPECT_TRUE(chase->enabled());
  // The usual distance must return exactly, so the far view may not build on a distance that it
  // has already lengthened.
  EXPECT_FLOAT_EQ(chase->distance, usualDistance);
}

}  // namespace
}  // namespace offroad
