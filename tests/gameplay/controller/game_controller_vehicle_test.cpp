// The level controller's vehicle buttons: siren, drive-type indicators, rear view,
// reset and cross-promotion links, before and after the level has ended.
#include "gameplay/controller/game_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/vehicle/horn_handler.h"
#include "gameplay/vehicle/police_siren.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/render/graphics.h"
#include "platform/vehicle/vehicle_controller.h"
#include "support/level_scene.h"

namespace offroad {
namespace {

// Two different colours, so that a siren which swapped its lamps or lit both from one colour would
// not pass as lit.
const engine::Vec4 Red{1, 0, 0, 1};
const engine::Vec4 Blue{0, 0, 1, 1};

// Adds to the level scene what the vehicle buttons act on. The controller gets its lists and the
// siren source before setUp(), and the tests keep plain pointers to the same objects to see what
// each button did.
class GameControllerVehicleTest : public testing::LevelSceneTest {
 protected:
  // The scene of the controller tests plus indicators, rear views for both vehicles, and
  // siren lamps on vehicle 1. `fresh` starts over in a new scene, for loops over cases.
  void buildWithVehicleExtras(bool fresh = false) {
    // The pointers belong to the previous scene, which rebuild() replaces, so they are dropped
    // first. Without this a second pass would also append to the lists and shift their indexes.
    indicators.clear();
    rearCameras.clear();
    rearSurfaces.clear();
    if (fresh) {
      rebuild();
    } else {
      build();
    }
    // The order matters: front, rear, all-wheel is the index order of the controller's
    // WheelTypeToggles, and indicatorsShown() assigns its letters by the same positions.
    for (const char* name : {"FrontIndicator", "RearIndicator", "AllWheelIndicator"}) {
      indicators.push_back(&makeObject(name, false));
      controller->WheelTypeToggles.push_back(indicators.back());
    }
    // Cameras and surfaces are listed by vehicle number, so entry 1 belongs to the vehicle built
    // from vehicleArray[1].
    for (int v = 0; v < Vehicles; ++v) {
      rearCameras.push_back(&makeObject("RearCamera" + std::to_string(v), false));
      rearSurfaces.push_back(&makeObject("RearViewSurface" + std::to_string(v), false));
      controller->RearCameras.push_back(rearCameras.back());
      controller->RearCameraPlanners.push_back(rearSurfaces.back());
    }
    red = engine::graphics(engine()).createMaterial("SirenRed", engine::Ref<engine::Shader>()).get();
    blue = engine::graphics(engine()).createMaterial("SirenBlue", engine::Ref<engine::Shader>()).get();
    // Base colours are set because a lit lamp is expected to glow in its own base colour:
    // lampsLit() compares the emission with these same values.
    red->setColor(PoliceSiren::BaseColor, Red);
    blue->setColor(PoliceSiren::BaseColor, Blue);
    engine::Material* lamps[] = {red, blue};
    // The template runs later, in setUp(), when this function has returned. The lamp pointers are
    // therefore captured by value; a reference to the local array would dangle.
    controller->vehicleArray[1] = engine::Template{
        "PoliceVehicle", [lamps](engine::Engine& e, engine::SceneObject* parent) -> engine::SceneObject& {
          engine::SceneObject& o = e.world().createObject("PoliceVehicle", parent);
          o.setTag("PlayerCar");
          o.transform().setPosition(templatePose());
          o.addComponent<PoliceSiren>().siren = {lamps[0], lamps[1]};
          o.addComponent<engine::VehicleController>();
          return o;
        }};
    // The siren's source sits on an object of its own, so removing the vehicle does not silence
    // it. It loops, so isPlaying() turning false means that somebody stopped it and not that the
    // five-second clip ran out.
    siren = &makeObject("SirenSound").addComponent<engine::AudioSource>();
    siren->setClip(engine::AudioClip::silent("siren", 5));
    siren->setLoop(true);
    controller->sirenAudio = siren;
  }
  // Which indicators are shown, as "FRA" letters ("-" for hidden).
  std::string indicatorsShown() const {
    // Gives one character per indicator: with just the rear one on the result is "-R-". Two
    // indicators on at once would show as two letters, so a single comparison checks both the
    // shown and the hidden ones.
    std::string out;
    const char letters[] = {'F', 'R', 'A'};
    for (size_t k = 0; k < indicators.size(); ++k) out += indicators[k]->activeSelf() ? letters[k] : '-';
    return out;
  }
  // Both lamps must glow at the same moment. This is not the opposite of lampsDark(): with one
  // lamp on and the other off both are false.
  bool lampsLit() const {
    return red->color(PoliceSiren::EmissionColor) == Red && blue->color(PoliceSiren::EmissionColor) == Blue;
  }
  bool lampsDark() const {
    return red->color(PoliceSiren::EmissionColor) == PoliceSiren::Dark &&
           blue->color(PoliceSiren::EmissionColor) == PoliceSiren::Dark;
  }
  // Fails the level and runs one frame, because the vehicle is removed at the end of the frame.
  // Tests use it to reach the state where the buttons outlive the vehicle.
  void endLevel() {
    controller->levelFailed();
    runFrames(1);
    ASSERT_EQ(vehicle(), nullptr) << "the failed level removed the vehicle";
  }

  // None of these own their objects. They are valid until the next buildWithVehicleExtras(true),
  // which fills them again.
  std::vector<engine::SceneObject*> indicators, rearCameras, rearSurfaces;
  engine::Material* red = nullptr;
  engine::Material* blue = nullptr;
  engine::AudioSource* siren = nullptr;
};

// A level starts on front-wheel drive, so the first press moves on to rear. The fourth press is
// there to show that the cycle wraps round.
TEST_F(GameControllerVehicleTest, DriveTypePressesCycleTheIndicatorsRearAllFrontRear) {
  buildWithVehicleExtras();
  setUp();
  std::vector<std::string> seen;
  for (int press = 0; press < 4; ++press) {
    controller->WheelDriveWrapper();
    seen.push_back(indicatorsShown());
  }
  // Each step shows its own indicator and hides the one the previous step showed.
  EXPECT_EQ(seen, (std::vector<std::string>{"-R-", "--A", "F--", "-R-"}));
}

// The same cycle, read from the vehicle itself and not from the indicators. Vehicle 1 is chosen
// because its template here is known to carry a VehicleController.
TEST_F(GameControllerVehicleTest, DriveTypePressesSetTheDrivenVehiclesDriveType) {
  buildWithVehicleExtras();
  prefs().setInt("SelectedVehicle", 1);
  setUp();
  auto* drive = vehicle()->getComponent<engine::VehicleController>();
  ASSERT_NE(drive, nullptr);
  std::vector<engine::DriveType> seen;
  for (int press = 0; press < 4; ++press) {
    controller->WheelDriveWrapper();
    seen.push_back(drive->driveType());
  }
  EXPECT_EQ(seen, (std::vector<engine::DriveType>{engine::DriveType::RearWheel, engine::DriveType::AllWheel,
                                                   engine::DriveType::FrontWheel, engine::DriveType::RearWheel}));
  // Moves the vehicle to all-wheel first, so that front-wheel drive afterwards can only be the
  // result of the call with state 0.
  drive->setDriveType(engine::DriveType::AllWheel);
  controller->WHeelDrive(0);
  EXPECT_EQ(drive->driveType(), engine::DriveType::FrontWheel) << "an unknown state still sets front-wheel drive";
}

TEST_F(GameControllerVehicleTest, DirectDriveStatesShowOnlyTheDriveTypeTheySet) {
  buildWithVehicleExtras();
  setUp();
  // Starts with all three on, which does not occur in play. The call must then hide the two others
  // itself and cannot rely on what the last press had shown.
  for (auto* i : indicators) i->setActive(true);
  controller->WHeelDrive(0);
  EXPECT_EQ(indicatorsShown(), "F--") << "an unknown state sets front-wheel drive, and the badge says so";
  controller->WHeelDrive(2);
  EXPECT_EQ(indicatorsShown(), "-R-");
  controller->WHeelDrive(1);
  EXPECT_EQ(indicatorsShown(), "F--");
  EXPECT_EQ(controller->WheeltypetoggleVal, 2) << "a direct state does not move the cycle";

  // Leaves just the front entry. State 3 wants to show entry 2 and hide entry 1, and both must be
  // reported as missing instead of being read past the end of the list.
  controller->WheelTypeToggles.resize(1);
  controller->WHeelDrive(3);
  EXPECT_TRUE(logs().contains("GameController: WheelTypeToggles entry 2 is missing"));
  EXPECT_TRUE(logs().contains("GameController: WheelTypeToggles entry 1 is missing"));
}

// The badge shows the drive type in force from the start: front-wheel in level mode,
// the vehicle's own in free mode, and one letter at a time as the button cycles.
TEST_F(GameControllerVehicleTest, TheBadgeStartsOnTheDriveTypeInForce) {
  struct Case {
    const char* what;
    bool freeMode;
    engine::DriveType own;
    // The presses follow a fixed cycle that does not depend on the starting drive type. A
    // rear-wheel vehicle in free mode therefore shows "-R-" at the start and again after the first
    // press.
    std::vector<std::string> shown;  // at the start, then after each press
  } cases[] = {
      {"level mode, a rear-wheel vehicle", false, engine::DriveType::RearWheel, {"F--", "-R-", "--A", "F--"}},
      {"free mode, rear-wheel", true, engine::DriveType::RearWheel, {"-R-", "-R-", "--A", "F--"}},
      {"free mode, all-wheel", true, engine::DriveType::AllWheel, {"--A", "-R-", "--A", "F--"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    buildWithVehicleExtras(true);
    prefs().setInt("FreeMode", c.freeMode ? 1 : 0);
    prefs().setInt("SelectedVehicle", 1);
    // The template keeps its own copy of the drive type, so it does not depend on the loop
    // variable when setUp() runs it.
    const engine::DriveType own = c.own;
    controller->vehicleArray[1] = engine::Template{
        "Vehicle", [own](engine::Engine& e, engine::SceneObject* parent) -> engine::SceneObject& {
          engine::SceneObject& o = e.world().createObject("Vehicle", parent);
          o.setTag("PlayerCar");
          o.addComponent<engine::VehicleController>().setDriveType(own);
          return o;
        }};
    // With the front badge already on, the two free-mode cases prove that set-up also switches a
    // wrong badge off.
    indicators[0]->setActive(true);  // as the scene builds it
    setUp();
    std::vector<std::string> seen = {indicatorsShown()};
    for (int press = 0; press < 3; ++press) {
      controller->WheelDriveWrapper();
      seen.push_back(indicatorsShown());
    }
    EXPECT_EQ(seen, c.shown);
  }
}

// The siren's source is not the vehicle's, and the end screens cover its button: the
// level's end stops it, with the horn and the vehicle's own sounds.
TEST_F(GameControllerVehicleTest, TheVehiclesSoundsStopWhenTheLevelEnds) {
  // Goes through the three ways a run can end. They treat the vehicle differently, since failing
  // removes it soon and completing keeps it for 1.5 s, so the sounds have to be stopped explicitly
  // in each.
  for (const char* end : {"failed", "completed", "left"}) {
    SCOPED_TRACE(end);
    buildWithVehicleExtras(true);
    prefs().setInt("SelectedVehicle", 1);
    engine::SceneObject& hornButton = makeObject("HornButton");
    auto& hornSound = hornButton.addComponent<engine::AudioSource>();
    hornSound.setClip(engine::AudioClip::silent("horn", 5));
    hornSound.setLoop(true);
    auto& horn = hornButton.addComponent<HornHandler>();
    setUp();
    // Added after setUp(), when the vehicle exists. The controller has to find the vehicle's
    // sources when the level ends, as this one was not there during set-up.
    auto& engineSound = vehicle()->addComponent<engine::AudioSource>();
    engineSound.setClip(engine::AudioClip::silent("engine_loop", 5));
    engineSound.setLoop(true);
    engineSound.play();
    controller->sirenLightbuttonPressed();
    horn.PlayHornSound();
    // Gives the blinking time to reach its lit phase. The asserts below make sure that all three
    // have really started, otherwise the checks for silence would prove nothing.
    runFrames(framesFor(0.3));
    ASSERT_TRUE(siren->isPlaying());
    ASSERT_TRUE(hornSound.isPlaying());
    ASSERT_TRUE(lampsLit());

    if (std::string(end) == "failed") controller->levelFailed();
    if (std::string(end) == "completed") controller->LevelCompleted();
    if (std::string(end) == "left") controller->leaveLevel();
    EXPECT_FALSE(siren->isPlaying());
    EXPECT_FALSE(hornSound.isPlaying());
    EXPECT_FALSE(engineSound.isPlaying());
    EXPECT_FALSE(controller->isSirenLight);
    // Waits another second so that a blink still scheduled would light the lamps again. After a
    // completion the vehicle is still there during this second, so dark lamps mean that the
    // blinking itself has ended.
    runFrames(framesFor(1.0));
    EXPECT_TRUE(lampsDark());
  }
}

// The second press has to undo the first at once: flag, sound and lamps are checked before any
// frame runs. The extra second then catches a blink that was left pending.
TEST_F(GameControllerVehicleTest, SirenTwiceLeavesTheLampsDarkAndTheSoundStopped) {
  buildWithVehicleExtras();
  prefs().setInt("SelectedVehicle", 1);
  setUp();
  controller->sirenLightbuttonPressed();
  EXPECT_TRUE(controller->isSirenLight);
  EXPECT_TRUE(siren->isPlaying());
  runFrames(framesFor(0.3));
  EXPECT_TRUE(lampsLit());
  controller->sirenLightbuttonPressed();
  EXPECT_FALSE(controller->isSirenLight);
  EXPECT_FALSE(siren->isPlaying());
  EXPECT_TRUE(lampsDark());
  runFrames(framesFor(1.0));
  EXPECT_TRUE(lampsDark()) << "the blinking ended";
}

// The siren has two independent parts, lamps and sound. A missing one is logged and skipped, while
// the other part and the on/off flag keep working.
TEST_F(GameControllerVehicleTest, SirenOnAVehicleWithoutLampsIsSoundOnly) {
  buildWithVehicleExtras();
  setUp();  // vehicle 0 has no lamps
  controller->sirenLightbuttonPressed();
  EXPECT_TRUE(controller->isSirenLight);
  EXPECT_TRUE(siren->isPlaying());
  EXPECT_TRUE(logs().contains("GameController: this vehicle has no siren lamps"));
  controller->sirenLightbuttonPressed();
  EXPECT_FALSE(controller->isSirenLight);
  EXPECT_FALSE(siren->isPlaying());

  // The siren is off at this point, so this third press switches it on, now with neither sound nor
  // lamps.
  controller->sirenAudio.reset();
  controller->sirenLightbuttonPressed();
  EXPECT_TRUE(logs().contains("GameController: sirenAudio is missing"));
  EXPECT_TRUE(controller->isSirenLight) << "a missing sound skips only the sound";
}

// Uses vehicle 1 so that a controller which took the first entry regardless of the choice would
// fail. Camera and surface must switch together in both directions.
TEST_F(GameControllerVehicleTest, RearViewShowsTheDrivenVehiclesCameraAndSurface) {
  buildWithVehicleExtras();
  prefs().setInt("SelectedVehicle", 1);
  setUp();
  controller->ToggleRearCamera();
  EXPECT_TRUE(controller->rearcameratoggle);
  EXPECT_TRUE(rearCameras[1]->activeSelf());
  EXPECT_TRUE(rearSurfaces[1]->activeSelf());
  EXPECT_FALSE(rearCameras[0]->activeSelf()) << "only the driven vehicle's view";
  controller->ToggleRearCamera();
  EXPECT_FALSE(controller->rearcameratoggle);
  EXPECT_FALSE(rearCameras[1]->activeSelf());
  EXPECT_FALSE(rearSurfaces[1]->activeSelf());
}

// The reset lifts the vehicle by 3, from height 2 to 5, and leaves x and z alone. The rotation is
// kept in full, so the tilt of 10 and 30 degrees stays along with the turn of 200.
TEST_F(GameControllerVehicleTest, ResetRaisesTheVehicleKeepingItsPlaceAndHeading) {
  buildWithVehicleExtras();
  setUp();
  ASSERT_NE(vehicle(), nullptr);
  vehicle()->transform().setPosition({4, 2, -7});
  vehicle()->transform().setEulerAngles({10, 200, 30});
  const engine::Quat heading = vehicle()->transform().rotation();
  controller->resetCar();
  const engine::Vec3 p = vehicle()->transform().position();
  EXPECT_NEAR(p.x, 4, 1e-5);
  EXPECT_NEAR(p.y, 5, 1e-5);
  EXPECT_NEAR(p.z, -7, 1e-5);
  // Compares rotations by the size of their dot product, because a quaternion and its negative
  // stand for the same rotation. A value near 1 means equal; comparing angles could fail on two
  // spellings of one pose.
  EXPECT_GT(std::fabs(glm::dot(vehicle()->transform().rotation(), heading)), 1 - 1e-6f);
}

// The buttons can still be called after the vehicle is gone. Those that need it must do nothing
// and keep their flags off, so that flag and scene do not drift apart.
TEST_F(GameControllerVehicleTest, AfterTheLevelEndedTheButtonsSkipTheRemovedVehicle) {
  buildWithVehicleExtras();
  prefs().setInt("SelectedVehicle", 1);
  setUp();
  // The siren is on when the level fails, so the checks below cover both the automatic switch-off
  // and a later press without a vehicle.
  controller->sirenLightbuttonPressed();
  endLevel();

  controller->resetCar();
  EXPECT_TRUE(logs().contains("GameController: no vehicle to reset"));
  controller->ToggleRearCamera();
  EXPECT_FALSE(controller->rearcameratoggle);
  EXPECT_FALSE(rearCameras[1]->activeSelf());
  EXPECT_FALSE(controller->isSirenLight) << "the level's end switched the siren off";
  controller->sirenLightbuttonPressed();
  EXPECT_FALSE(controller->isSirenLight) << "without the vehicle the siren stays off";
  EXPECT_FALSE(siren->isPlaying());
  EXPECT_TRUE(lampsDark()) << "the lamps went with the vehicle, dark";
  // The drive button does not need the vehicle for its indicators, and its first press lands on
  // rear just as it does during a run.
  controller->WheelDriveWrapper();
  EXPECT_EQ(indicatorsShown(), "-R-") << "the indicators still follow the button";
}

TEST_F(GameControllerVehicleTest, CrossPromotionButtonsOpenTwoDifferentStorePages) {
  buildWithVehicleExtras();
  setUp();
  controller->Crossadpromotionlinkgp();
  controller->CrosspromotionSecondLink();
  const auto& urls = engine().app().openedUrls();
  // Asserted before the indexing below, which needs both entries. Wanting exactly two also shows
  // that each button opens one page per press.
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_NE(urls[0], urls[1]);
  // rfind with start position 0 can match just at the beginning, so a result of 0 means that the
  // address starts with this prefix.
  for (const auto& url : urls) EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
}

}  // namespace
}  // namespace offroad
