// The garage's cameras: the drag orbit with momentum and pull-in, the station glide and
// the camera that follows the vehicle on show.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "cameras/camera_movement.h"
#include "cameras/drag_mouse_orbit_default.h"
#include "cameras/garage_camera_movement.h"
#include "content/ui/ui_builder.h"
#include "garage/carselection.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"
#include "support/game_fixture.h"

namespace offroad {
namespace {

using engine::SceneObject;
using engine::Vec3;

// Ends a scripted mouse movement in drag(); afterwards the orbit turns on its remaining speed
// alone.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

class GarageCamerasTest : public testing::GameTest {
 protected:
  engine::Input& input() { return engine().input(); }
  // Makes a new object on every call, even for a name already in use, which lets the station tests
  // create several called "Station".
  SceneObject& at(const char* name, Vec3 position) {
    SceneObject& o = world().createObject(name);
    o.transform().setPosition(position);
    return o;
  }
  // The tilt is set before the component is added so that the orbit starts from it. The vehicle
  // stands at the origin, which makes the length of the camera's position equal to its distance.
  DragMouseOrbitDefault& dragOrbit(Vec3 euler = {10, 0, 0}) {
    SceneObject& cam = world().createObject("GarageCamera");
    cam.transform().setEulerAngles(euler);
    auto& o = cam.addComponent<DragMouseOrbitDefault>();
    o.target = &at("Vehicle", {0, 0, 0});
    return o;
  }
  // Presses the primary button in one frame and drags right in the following ones.
  void drag(int frames, float mouseX) {
    input().setPointerButton(engine::PointerButton::Primary, true);
    // The press gets a frame without movement, so whether a control has taken it is settled before
    // the mouse starts to move.
    runFrames(1);
    input().setAxis("Mouse X", mouseX);
    runFrames(frames);
    input().setAxis("Mouse X", NaN);
    input().setPointerButton(engine::PointerButton::Primary, false);
    // One frame passes with the button up, so callers read values from a camera that is already
    // coasting.
    runFrames(1);
  }
};

// [Section] Drag orbit

TEST_F(GarageCamerasTest, ADragCoastsAfterReleaseAndSlowsWithoutEverStopping) {
  DragMouseOrbitDefault& o = dragOrbit();
  runFrames(1);
  drag(3, 1);
  EXPECT_TRUE(!o.dragging);
  const float v0 = o.velocityX;
  ASSERT_GT(v0, 0);
  const float yaw0 = o.rotationYAxis;
  runFrames(60);
  EXPECT_GT(o.rotationYAxis, yaw0) << "coasts after the release";
  // Sixty frames leave (1 - 2/60)^60, about 0.13 of the speed, so 0.2 is a loose upper bound; the
  // next check pins the exact rate.
  EXPECT_LT(o.velocityX, v0 * 0.2f);
  EXPECT_NEAR(o.velocityX, v0 * std::pow(1 - 2.0f / 60, 60), v0 * 1e-3f) << "about 3.3 % lost per frame";
  // Speed shrinks by a factor and not by a fixed amount, so after 660 frames it is tiny, around
  // 2e-10 of v0, but still above 0.
  runFrames(600);
  EXPECT_GT(o.velocityX, 0) << "never set to exactly 0";
}

TEST_F(GarageCamerasTest, ADragThatBeginsOnAControlDoesNotTurnTheView) {
  // The orbit can tell that a control took the press only with a UI system running, so this test
  // adds one before any frame runs.
  auto& ui = engine().addSubsystem(std::make_unique<engine::UiSystem>());
  DragMouseOrbitDefault& o = dragOrbit();
  runFrames(1);
  // A button under the pointer takes the press (and the selection) before the camera looks.
  auto& canvas = ui::canvas(world(), "Canvas", 0);
  auto& button = ui::button(world(), canvas, "Button", "Press", ui::centred({0, 0}, {400, 400}), true, [] {});
  input().movePointer({640, 360});
  drag(5, 1);
  EXPECT_EQ(ui.selected(), &button);
  EXPECT_FALSE(o.dragging);
  // Mouse X was 1 for five frames, so a speed of exactly 0 means that none of that movement was
  // taken up.
  EXPECT_EQ(o.velocityX, 0);
  // Pressing beside it clears the selection: that drag turns the view.
  input().movePointer({40, 40});
  drag(5, 1);
  EXPECT_GT(o.velocityX, 0);
}

TEST_F(GarageCamerasTest, ASlightUpwardTiltReadsAs350AndIsClampedToTheTop) {
  DragMouseOrbitDefault& o = dragOrbit({-10, 0, 0});
  runFrames(1);
  // The engine reports -10 as 350. That is not brought back to -10 before clamping, so it exceeds
  // the upper limit of 80 and the view starts steep instead of nearly level.
  EXPECT_FLOAT_EQ(o.rotationXAxis, 80);
}

TEST_F(GarageCamerasTest, ScrollMovesFiveUnitsPerStepWithinTheLimits) {
  DragMouseOrbitDefault& o = dragOrbit();
  runFrames(1);
  input().addScroll(0.5f);
  runFrames(1);
  // Starting from 5, half a step takes off 0.5 x 5 = 2.5. The next full step would give -2.5 and
  // stops at 0.5; ten steps back would give 50.5 and stop at 15.
  EXPECT_FLOAT_EQ(o.distance, 2.5f);
  input().addScroll(1);
  runFrames(1);
  EXPECT_FLOAT_EQ(o.distance, 0.5f);
  input().addScroll(-10);
  runFrames(1);
  EXPECT_FLOAT_EQ(o.distance, 15);
  EXPECT_NEAR(glm::length(o.transform().position()), 15, 1e-3f);
}

TEST_F(GarageCamerasTest, SomethingSolidBetweenVehicleAndCameraPullsItInButATriggerDoesNot) {
  // The pull-in depends on line casts, so the physics world is added before the camera and the
  // colliders.
  engine().addSubsystem(std::make_unique<engine::PhysicsWorld>(engine()));
  DragMouseOrbitDefault& o = dragOrbit({0, 0, 0});  // behind the vehicle on -Z
  // Only layer 5 can block the view; the obstacles below are put on that layer on purpose.
  o.Layermask = engine::layerBit(5);
  runFrames(2);
  ASSERT_NEAR(o.transform().position().z, -5, 1e-3f);

  SceneObject& veil = at("Veil", {0, 0, -2});
  veil.setLayer(5);
  veil.addComponent<engine::BoxCollider>(Vec3{4, 4, 0.2f}).setTrigger(true);
  runFrames(3);
  EXPECT_FLOAT_EQ(o.distance, 5) << "line casts pass through triggers";

  SceneObject& pillar = at("Pillar", {0, 0, -2});
  pillar.setLayer(5);
  pillar.addComponent<engine::BoxCollider>(Vec3{4, 4, 0.2f});
  runFrames(1);
  // The pillar is 0.2 thick and centred at -2, so the face towards the vehicle is at 1.9 and the
  // distance becomes 3.1. That is still behind the pillar, which is why more frames follow before
  // the camera is expected in front of it.
  EXPECT_NEAR(o.distance, 5 - 1.9f, 0.02f) << "the hit's distance from the vehicle is taken off";
  runFrames(30);
  EXPECT_GE(o.distance, 0.5f);
  EXPECT_GT(o.transform().position().z, -1.9f) << "ends in front of the pillar";

  SceneObject& other = at("OtherLayer", {0, 0, -0.2f});
  // It also stands close to the vehicle on the camera's side, but keeps the layer it was created
  // with, which the mask leaves out.
  other.addComponent<engine::BoxCollider>(Vec3{4, 4, 0.1f});
  runFrames(5);
  EXPECT_GT(o.transform().position().z, -1.9f) << "colliders outside the mask are ignored";
  (void)other;
}

TEST_F(GarageCamerasTest, APullInNeverPutsTheCameraPastTheVehicle) {
  engine().addSubsystem(std::make_unique<engine::PhysicsWorld>(engine()));
  DragMouseOrbitDefault& o = dragOrbit({0, 0, 0});
  o.Layermask = engine::layerBit(5);
  o.distance = 15;
  runFrames(2);
  // Zooming in to 5 while a wall stands 12 m out would take the distance to -7.
  SceneObject& wall = at("Wall", {0, 0, -12});
  wall.setLayer(5);
  wall.addComponent<engine::BoxCollider>(Vec3{6, 6, 0.2f});
  // Two steps bring 15 down to 5, and the wall's near face is at 11.9. Taking that off gives -6.9,
  // so the distance has to be held at 0 or above.
  input().addScroll(2);
  runFrames(1);
  EXPECT_GE(o.distance, 0);
  // A negative distance would place the camera on +Z, beyond the vehicle and looking away from it.
  EXPECT_LE(o.transform().position().z, 1e-4f) << "still on the vehicle's near side";
}

TEST_F(GarageCamerasTest, FindGarageVehicleOrbitsThePlayerCar) {
  engine().addSubsystem(std::make_unique<engine::PhysicsWorld>(engine()));
  SceneObject& cam = world().createObject("GarageCamera");
  auto& o = cam.addComponent<DragMouseOrbitDefault>();
  runFrames(2);
  EXPECT_EQ(cam.transform().position(), Vec3(0, 0, 0)) << "idle without a target";
  // With nothing tagged yet the search only logs; it is repeated below once a tagged car exists.
  o.FindGarageVehicle();
  EXPECT_TRUE(logs().contains("DragMouseOrbitDefault: no object tagged PlayerCar to orbit"));
  SceneObject& car = at("Car", {3, 0, 0});
  car.setTag("PlayerCar");
  o.FindGarageVehicle();
  EXPECT_EQ(o.target.get(), &car);
  SceneObject& other = world().createObject("Camera2");
  // The body is added before the orbit, which finds it on the same object and freezes its
  // rotation. This works without a target.
  auto& frozen = other.addComponent<engine::RigidBody>();
  other.addComponent<DragMouseOrbitDefault>();
  runFrames(1);
  EXPECT_TRUE(frozen.freezeRotation()) << "physics never turns the camera";
}

// [Section] Station glide

class StationGlideTest : public GarageCamerasTest {
 protected:
  // Places the stations 10 m apart along X, so station i is at x = 10 i.
  GarageCameraMovement& glide(int stations) {
    auto& g = world().createObject("Glide").addComponent<GarageCameraMovement>();
    for (int i = 0; i < stations; ++i)
      g.CameraCarPositions.emplace_back(at("Station", {static_cast<float>(i) * 10, 0, 0}));
    // The rig starts away from every station, so finding it at station 0 after one frame shows
    // that the component moved it there.
    g.CameraPosition = &at("Rig", {-5, 3, 0});
    runFrames(1);
    return g;
  }
  Vec3 rig(GarageCameraMovement& g) { return g.CameraPosition.get()->transform().position(); }
  // Returns nothing because ASSERT_TRUE can only be used in a void function. The limit of 3600
  // frames is a minute of game time, so a glide that never ends fails the test instead of hanging
  // it.
  void arrive(GarageCameraMovement& g) {
    ASSERT_TRUE(runUntil([&] { return !g.MakeMovement; }, 60 * 60));
  }
};

TEST_F(StationGlideTest, FiveStationsAreVisitedOneToFourThenOneAgain) {
  GarageCameraMovement& g = glide(5);
  EXPECT_EQ(rig(g), Vec3(0, 0, 0)) << "starts on station 0";
  g.speed = 20;
  struct Step {
    int station;
    bool wraps;
  };
  // Station 0 is only the starting place: after station 4 the round continues with 1.
  for (const Step step : {Step{1, false}, {2, false}, {3, false}, {4, false}, {1, true}, {2, false}}) {
    const int expected = step.station;
    SCOPED_TRACE(expected);
    // Cleared for each step, so the check below sees only what this one call logged.
    logs().clear();
    g.ChangeCameraPositiontoNextVehicle();
    EXPECT_EQ(logs().contains("Total Length is5"), !step.wraps);
    arrive(g);
    // Exact equality holds because a finished glide stands on the station itself and not merely
    // near it.
    EXPECT_EQ(rig(g), Vec3(static_cast<float>(expected) * 10, 0, 0));
  }
}

TEST_F(StationGlideTest, TheWrappingCallWritesNoLengthLine) {
  GarageCameraMovement& g = glide(3);
  g.ChangeCameraPositiontoNextVehicle();
  // Called again with no frame in between: a new call does not have to wait for the running glide
  // to arrive.
  g.ChangeCameraPositiontoNextVehicle();
  EXPECT_EQ(logs().count("Total Length is3"), 2u);
  g.ChangeCameraPositiontoNextVehicle();
  EXPECT_EQ(logs().count("Total Length is3"), 2u);
  // NextPosition is already one ahead: the wrapping call heads for station 1 and leaves 2 for the
  // call after it.
  EXPECT_EQ(g.NextPosition, 2) << "wrapped to station 1";
}

TEST_F(StationGlideTest, PreviousGoesBackAndWrapsPastStationOne) {
  GarageCameraMovement& g = glide(4);
  g.speed = 50;
  // Going back from station 0 starts at the last one, 3, and from 1 it returns to 3, so station 0
  // is skipped in this direction too.
  for (int expected : {3, 2, 1, 3}) {
    SCOPED_TRACE(expected);
    g.ChangeCameraPositiontoPreviousVehicle();
    arrive(g);
    EXPECT_EQ(rig(g), Vec3(static_cast<float>(expected) * 10, 0, 0));
  }
  g.ChangeCameraPositiontoNextVehicle();
  arrive(g);
  EXPECT_EQ(rig(g), Vec3(10, 0, 0)) << "next after the last wraps to 1";
}

TEST_F(StationGlideTest, OneStationLeavesNothingToMoveTo) {
  GarageCameraMovement& g = glide(1);
  g.ChangeCameraPositiontoNextVehicle();
  g.ChangeCameraPositiontoPreviousVehicle();
  EXPECT_FALSE(g.MakeMovement);
  EXPECT_EQ(rig(g), Vec3(0, 0, 0));
  // The message is written per call and not just once, so one call each way gives two lines.
  EXPECT_EQ(logs().count("GarageCameraMovement: 1 stations leave no vehicle station to move to; the camera stays put"),
            2u);
}

TEST_F(StationGlideTest, AGlideOfLengthZeroArrivesAtOnce) {
  GarageCameraMovement& g = glide(3);
  // With start and goal equal, a share of the way computed as covered / total would be 0 / 0, NaN,
  // and would spoil the position. The move therefore has to end within the call, before a frame
  // runs.
  g.CameraPosition.get()->transform().setPosition({10, 0, 0});  // already on station 1
  g.ChangeCameraPositiontoNextVehicle();
  EXPECT_FALSE(g.MakeMovement);
  runFrames(3);
  const Vec3 p = rig(g);
  EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z));
  EXPECT_EQ(p, Vec3(10, 0, 0));
  g.ChangeCameraPositiontoNextVehicle();
  EXPECT_TRUE(g.MakeMovement) << "the next call moves on as usual";
}

TEST_F(StationGlideTest, AGlideClosesInFasterThanLinearAndStandsOnTheStation) {
  GarageCameraMovement& g = glide(2);
  g.speed = 10;  // 10 m at 10 m/s
  g.ChangeCameraPositiontoNextVehicle();
  // The whole way takes 10 / 10 = 1 s, or 60 frames. A linear glide would be at exactly 5 after
  // 30.
  runFrames(30);  // half the time
  EXPECT_GT(rig(g).x, 5) << "each frame starts from where the last one left it";
  EXPECT_TRUE(g.MakeMovement);
  // 61 frames in total, one more than the nominal 60, which leaves room for rounding in the summed
  // frame times.
  runFrames(31);
  EXPECT_FALSE(g.MakeMovement);
  EXPECT_EQ(rig(g), Vec3(10, 0, 0));
}

// [Section] Selected-vehicle camera

class FollowStationTest : public GarageCamerasTest {
 protected:
  // Sets up two stations at x = 10 and x = 20, turned by 90 and 180 degrees, with the camera at
  // the origin. A change of goal therefore shows in position as well as in rotation. The garage's
  // vehicleIndex picks the station.
  CameraMovement& follow(float speed) {
    SceneObject& garageObject = world().createObject("Garage");
    garage = &garageObject.addComponent<Carselection>();
    auto& c = world().createObject("Follow").addComponent<CameraMovement>();
    for (int i = 0; i < 2; ++i) {
      SceneObject& s = at("Station", {static_cast<float>(i) * 10 + 10, 0, 0});
      s.transform().setEulerAngles({0, 90.0f * static_cast<float>(i + 1), 0});
      c.camPositions.emplace_back(s);
    }
    c.MainCam = &at("Cam", {0, 0, 0});
    c.vehicleController = garage;
    c.speed = speed;
    return c;
  }
  Vec3 cam(CameraMovement& c) { return c.MainCam.get()->transform().position(); }
  Carselection* garage = nullptr;
};

TEST_F(FollowStationTest, ASpeedOfZeroNeverMoves) {
  CameraMovement& c = follow(0);
  runFrames(120);
  EXPECT_EQ(cam(c), Vec3(0, 0, 0));
}

TEST_F(FollowStationTest, EachFrameCoversTheFrameTimeTimesSpeedOfTheRemainingWay) {
  CameraMovement& c = follow(2.4f);  // 2.4 x 1/60 s = 4 % per frame
  runFrames(1);
  EXPECT_NEAR(cam(c).x, 10 * 0.04f, 1e-4f);
  runFrames(1);
  // The second step takes 4 % of what is left, not of the whole: 0.4 + 0.04 x 9.6 = 0.784.
  EXPECT_NEAR(cam(c).x, 10 * (1 - 0.96f * 0.96f), 1e-4f);
}

TEST_F(FollowStationTest, ItHaltsWithinTheBandEvenWithTheTurnUnfinished) {
  CameraMovement& c = follow(3);
  // At speed 3 each frame covers 5 %, so the remaining 10 m fall below 0.1 m after about 90
  // frames. The camera would approach forever without this band.
  ASSERT_TRUE(runUntil([&] { return glm::length(cam(c) - Vec3(10, 0, 0)) < 0.1f; }, 600));
  // Gives the camera one frame that begins inside the band before its resting place is recorded.
  runFrames(1);
  const Vec3 stopped = cam(c);
  const engine::Quat turned = c.MainCam.get()->transform().rotation();
  runFrames(60);
  EXPECT_EQ(cam(c), stopped);
  EXPECT_EQ(c.MainCam.get()->transform().rotation(), turned);
}

TEST_F(FollowStationTest, ANewVehicleIndexRedirectsAtOnceAndOnePastTheStationsIsSkipped) {
  CameraMovement& c = follow(3);
  // Ten frames at 5 % cover about 4 of the 10 m, so the new index arrives in the middle of the
  // move.
  runFrames(10);
  garage->vehicleIndex = 1;
  const Vec3 from = cam(c);
  runFrames(1);
  EXPECT_GT(cam(c).x, from.x);
  EXPECT_GT(glm::length(cam(c) - Vec3(10, 0, 0)), 0.1f);
  // Equal to the number of stations, so the first index out of range; valid ones are 0 and 1.
  garage->vehicleIndex = 2;
  const Vec3 held = cam(c);
  runFrames(30);
  EXPECT_EQ(cam(c), held);
  // Thirty frames with the bad index produce a single line, so the message is not repeated on
  // every update.
  EXPECT_EQ(logs().count("CameraMovement: no camera station for vehicle 2 (2 stations); the camera stays put"), 1u);
  // From here on the camera has no controller to ask for an index; it has to hold its place and
  // log that instead of reading from a destroyed object.
  world().destroyImmediate(garage->object());
  runFrames(2);
  EXPECT_EQ(cam(c), held);
  EXPECT_TRUE(logs().contains("CameraMovement: the garage controller is missing; the camera stays put"));
}

}  // namespace
}  // namespace offroad
