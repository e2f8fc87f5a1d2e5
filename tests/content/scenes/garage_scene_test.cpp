// The garage scene as built from the vehicle data file: one vehicle on show with its
// lock, the card and the select button following the browsing, the orbit camera and
// the selected-vehicle camera wired to the garage, and a broken data file sending the
// player back to the main menu.
#include "content/scenes/garage_scene.h"

#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include <gtest/gtest.h>

#include "cameras/camera_movement.h"
#include "cameras/camera_rotate.h"
#include "content/game.h"
#include "content/vehicles/vehicle_loader.h"
#include "garage/carselection.h"
#include "garage/vehicle_lock_controller.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/widgets.h"
#include "state/game_context.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"

namespace offroad {
namespace {

// Boots the registered game straight into the vehicle selection scene and compares what stands in
// the world with `shipped`, the same asset folder's vehicles loaded separately. The garage is
// reached through Carselection::Instance; a test changes it, runs frames so that dependent objects
// catch up, and then reads texts, flags and positions. Index i means the same vehicle in
// `shipped`, in the garage's Vehicles and in the camera stations, so file order matters
// throughout. The broken-file test builds its own engine instead, because it needs a different
// asset folder.
class GarageSceneTest : public testing::GameTest {
 protected:
  // The scene start is checked with EXPECT because the fatal ASSERT macros return from the
  // function and do not compile in a constructor.
  GarageSceneTest() {
    registerGame(engine());
    EXPECT_TRUE(engine().scenes().startWith("VehicleSelection"));
    runFrames(2);
  }
  // A missing object is recorded as a failure with its path, and "(none)" comes back instead of a
  // null dereference, so the caller's comparison still runs and fails readably.
  std::string text(const std::string& path) {
    engine::SceneObject* o = world().find(path);
    EXPECT_NE(o, nullptr) << path;
    auto* t = o ? o->getComponentInChildren<engine::Text>() : nullptr;
    return t ? t->text : std::string("(none)");
  }
  const std::vector<VehicleDef> shipped = loadVehicles(OFFROAD_SOURCE_ASSETS).vehicles;
};

TEST_F(GarageSceneTest, EveryVehicleOfTheDataFileIsOnTheTurntableWithItsLock) {
  Carselection* g = Carselection::Instance.get();
  ASSERT_NE(g, nullptr);
  // The sizes must agree before the loop, which indexes Vehicles with positions taken from
  // `shipped`.
  ASSERT_EQ(g->Vehicles.size(), shipped.size());
  for (size_t i = 0; i < shipped.size(); ++i) {
    SCOPED_TRACE(shipped[i].name);
    engine::SceneObject& v = *g->Vehicles[i].get();
    EXPECT_EQ(v.name(), shipped[i].name);
    EXPECT_EQ(v.parent()->name(), "Turntable");
    EXPECT_EQ(v.activeSelf(), i == 0) << "one vehicle on show";
    auto* lock = v.getComponent<VehicleLockController>();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->price, shipped[i].price);
    EXPECT_EQ(lock->unlockKey(), shipped[i].unlockKey());
  }
  // The loop goes over addresses so that the garage's own references are tested, not copies of
  // them.
  for (auto* ref : {&g->SelectBtn, &g->VehicleLockIcon, &g->AreYouSureDialog, &g->NotEnoughCoinsDialog,
                    &g->AdNotAvailable, &g->BlackOut, &g->GameSounds})
    EXPECT_TRUE(*ref);
  EXPECT_TRUE(g->TotalCoins);
  EXPECT_GE(g->SelectBtn.get()->childCount(), 2u);
}

TEST_F(GarageSceneTest, TheCardAndTheButtonFollowTheVehicleOnShow) {
  EXPECT_EQ(text("VehicleCard/Name"), shipped[0].name);
  EXPECT_EQ(text("VehicleCard/Count"), "1 / " + std::to_string(shipped.size()));
  EXPECT_EQ(text("SelectButton/Caption"), "Select");
  // The tag is hidden while an open vehicle is on show, so it is fetched with findAll, which also
  // returns inactive objects.
  EXPECT_FALSE(world().findAll("VehicleCard/LockedTag").front()->activeSelf());
  Carselection::Instance.get()->NextVehicle();
  runFrames(1);
  EXPECT_EQ(text("VehicleCard/Name"), shipped[1].name);
  // A locked vehicle shows its bare price where an open one shows "Select". This relies on the
  // second vehicle in the data file not being owned at the start.
  EXPECT_EQ(text("SelectButton/Caption"), std::to_string(shipped[1].price));
  EXPECT_TRUE(world().find("SelectButton/Badge")->activeSelf());
  EXPECT_TRUE(world().find("VehicleCard/LockedTag")->activeSelf());
  EXPECT_EQ(text("VehicleCard/TopSpeed/Value"), fmt::format("{:.0f} km/h", shipped[1].tuning.topSpeedKmh));
  EXPECT_EQ(text("VehicleCard/Drive/Value"), driveTypeName(shipped[1].tuning.driveType));
  // The purchase question already names the vehicle on show while its dialog is still closed.
  EXPECT_EQ(world().findAll("AreYouSureDialog/Card/Text").front()->getComponent<engine::Text>()->text,
            fmt::format("Buy the {} for {} coins?", shipped[1].name, shipped[1].price));
}

TEST_F(GarageSceneTest, TheBarsAreSharesOfTheBestVehicle) {
  const auto cards = vehicleCards(shipped);
  ASSERT_EQ(cards.size(), shipped.size());
  float bestSpeed = 0, bestGrip = 0, bestAcceleration = 0;
  for (const auto& c : cards) {
    EXPECT_GT(c.speedShare, 0);
    EXPECT_LE(c.speedShare, 1);
    bestSpeed = std::max(bestSpeed, c.speedShare);
    bestGrip = std::max(bestGrip, c.gripShare);
    bestAcceleration = std::max(bestAcceleration, c.accelerationShare);
  }
  // A maximum of exactly 1 shows that the best vehicle fills its bar, and it also caps the grip
  // and acceleration shares, which the loop does not check one by one.
  EXPECT_FLOAT_EQ(bestSpeed, 1);
  EXPECT_FLOAT_EQ(bestGrip, 1);
  EXPECT_FLOAT_EQ(bestAcceleration, 1);
  // The buggy's light body makes it the quickest off the line of the shipped set.
  const auto quickest = std::max_element(cards.begin(), cards.end(), [](const auto& a, const auto& b) {
    return a.accelerationShare < b.accelerationShare;
  });
  // Cards come in the order of the vehicles, so the distance from the first card is the index into
  // `shipped`.
  const auto& def = shipped[static_cast<size_t>(quickest - cards.begin())];
  // Acceleration is force over mass: 6000 N on 1500 kg gives 4 m/s2. The small tolerance lets a
  // tie pass.
  for (const auto& v : shipped)
    EXPECT_LE(v.tuning.engineForceN / v.tuning.massKg, def.tuning.engineForceN / def.tuning.massKg + 1e-6f);
}

TEST_F(GarageSceneTest, TheOrbitCameraCirclesThePivotTheStationCameraMoves) {
  engine::Camera* main = engine::mainCamera(world());
  ASSERT_NE(main, nullptr);
  auto* orbit = main->object().getComponent<CameraRotate>();
  ASSERT_NE(orbit, nullptr);
  ASSERT_TRUE(orbit->targetObject);
  auto* glide = world().findObjectOfType<CameraMovement>();
  ASSERT_NE(glide, nullptr);
  // Despite its name, MainCam holds the pivot that the orbit circles and not the camera, so the
  // two components never move the same object.
  EXPECT_EQ(glide->MainCam.get(), orbit->targetObject.get());
  EXPECT_EQ(glide->vehicleController.get(), Carselection::Instance.get());
  EXPECT_EQ(glide->camPositions.size(), shipped.size());
  // Stepping to the tallest vehicle lifts the pivot to its station.
  size_t tallest = 0;
  // The strict comparison keeps the first of several equally tall vehicles.
  for (size_t i = 0; i < shipped.size(); ++i)
    if (shipped[i].tuning.chassisCenter.y > shipped[tallest].tuning.chassisCenter.y) tallest = i;
  // The index is written directly, so ResetBuss has to follow it for the garage to take up the new
  // vehicle.
  Carselection::Instance.get()->vehicleIndex = static_cast<int32_t>(tallest);
  Carselection::Instance.get()->ResetBuss();
  // The pivot glides over many frames; with too few it would still be outside ArrivedDistance.
  runFrames(120);
  EXPECT_LT(glm::length(orbit->targetObject.get()->transform().position() -
                        glide->camPositions[tallest].get()->transform().position()),
            CameraMovement::ArrivedDistance);
  // The orbit keeps the camera at its distance from where it looks.
  const engine::Vec3 lookAt = orbit->targetObject.get()->transform().position() - orbit->targetOffset;
  // The offset is subtracted from the pivot: a pivot at height 2 with an offset of -1 is looked at
  // from height 3.
  EXPECT_NEAR(glm::length(main->transform().position() - lookAt), orbit->currentDistance(), 0.05f);
}

TEST(GarageSceneData, ABrokenVehicleFileIsReportedAndTheGarageGoesBackToTheMainMenu) {
  testsupport::TempDir dir;
  namespace fs = std::filesystem;
  // The assets are copied first so that only the temporary copy is damaged.
  fs::copy(fs::path(OFFROAD_SOURCE_ASSETS), dir.path(), fs::copy_options::recursive);
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // engine reads it. Its one vehicle has a name but no style, which is the field the log must
  // name.
  std::ofstream(dir.path() / "vehicles" / "vehicles.json") << R"({"vehicles": [{"name": "X"}]})";
  resetGameStatics();
  {
    engine::EngineConfig config;
    config.assetsDir = dir.str();
    engine::Engine e(config);
    auto sink = std::make_shared<engine::MemorySink>();
    // The sink is attached before the game is registered and started, so messages from loading are
    // caught too.
    e.log().addSink(sink);
    registerGame(e);
    ASSERT_TRUE(e.scenes().startWith("VehicleSelection"));
    // Starting the scene succeeds even with the broken file; the change to the main menu happens
    // in the frames that follow.
    for (int i = 0; i < 3; ++i) e.runFrame();
    EXPECT_TRUE(e.scenes().isActive("MainMenu"));
    EXPECT_TRUE(sink->contains("vehicles.json: vehicles[0].style: is missing")) << "file and field are named";
    EXPECT_TRUE(sink->contains("Garage: the vehicle data file cannot be used; back to the main menu"));
  }
  // The inner block has already destroyed the engine, so the statics are reset with no scene left
  // that uses them.
  resetGameStatics();
}

}  // namespace
}  // namespace offroad
