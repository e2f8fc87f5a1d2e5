/*
 * Builds the shipped vehicles from their templates and checks them as scene objects, in physics
 * and beside the garage's show model. shippedVehicles supplies the definitions, vehicleTemplate
 * turns one into something world().instantiate can build, and the fixture adds the physics those
 * objects run in. The tests loop over the data file, so a vehicle added there is covered without
 * new code.
 */
#include "content/vehicles/vehicle_template.h"

#include <set>

#include <gtest/gtest.h>

#include "content/vehicles/vehicle_loader.h"
#include "gameplay/hud/car_arrow.h"
#include "gameplay/triggers/level_failon_ground.h"
#include "gameplay/vehicle/police_siren.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/vehicle/vehicle_controller.h"
#include "support/game_fixture.h"

namespace offroad {
namespace {

// The shipped vehicle data file, read once.
const std::vector<VehicleDef>& shippedVehicles() {
  // The static lives until the program ends, so the returned reference and the VehicleDef
  // references taken from it stay valid across tests.
  static const VehicleSetLoad set = loadVehicles(OFFROAD_SOURCE_ASSETS);
  return set.vehicles;
}

class VehicleTemplateTest : public testing::GameTest {
 protected:
  // Runs before any test body, so physics is in the engine by the time a vehicle with a body and
  // colliders is instantiated.
  VehicleTemplateTest() { engine().addSubsystem(std::make_unique<engine::PhysicsWorld>(engine())); }
};

TEST_F(VehicleTemplateTest, FiveVehiclesThatDriveDifferently) {
  const auto& all = shippedVehicles();
  ASSERT_GE(all.size(), 5u);
  std::set<std::string> names;
  // A set keeps one copy of equal values, so its size counts the distinct ones. As many speeds as
  // vehicles means no two share a top speed, while grip needs only four different values.
  std::set<float> speeds, grips;
  std::set<int> driveTypes;
  std::set<VehicleStyle> styles;
  for (const auto& v : all) {
    SCOPED_TRACE(v.name);
    names.insert(v.name);
    speeds.insert(v.tuning.topSpeedKmh);
    grips.insert(v.tuning.grip);
    driveTypes.insert(static_cast<int>(v.tuning.driveType));
    styles.insert(v.style);
    EXPECT_GE(v.price, 0);
    EXPECT_GT(v.tuning.massKg, 0);
    EXPECT_GT(v.tuning.topSpeedKmh, 40);
    EXPECT_LT(v.tuning.topSpeedKmh, 250);
    EXPECT_GT(v.tuning.grip, 0.5f);
    EXPECT_GT(v.tuning.wheelRadius, 0.2f);
  }
  EXPECT_EQ(names.size(), all.size());
  EXPECT_EQ(speeds.size(), all.size());
  EXPECT_GE(grips.size(), 4u);
  EXPECT_GE(driveTypes.size(), 2u);
  EXPECT_EQ(styles.size(), all.size());
  EXPECT_EQ(all.front().price, 0) << "the first vehicle is the one the player starts with";
}

TEST_F(VehicleTemplateTest, EveryTemplateBuildsADrivablePlayerVehicle) {
  for (const auto& v : shippedVehicles()) {
    SCOPED_TRACE(v.name);
    engine::SceneObject* car = world().instantiate(vehicleTemplate(v));
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->name(), v.name);
    EXPECT_EQ(car->tag(), "PlayerCar");
    auto* controller = car->getComponent<engine::VehicleController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->driveType(), v.tuning.driveType);
    // The wheel entries are handles that can be empty, so each is tested before the result of
    // get() is followed.
    for (const auto& wheel : controller->wheelObjects) {
      ASSERT_TRUE(wheel);
      EXPECT_NE(wheel.get()->getComponentInChildren<engine::MeshRenderer>(), nullptr) << "every wheel is drawn";
    }
    EXPECT_GE(car->getComponentsInChildren<engine::MeshRenderer>().size(), 8u);
    engine::SceneObject* player = car->findChild("PlayerCollider");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->tag(), "PlayerCollider");
    ASSERT_NE(player->getComponent<engine::Collider>(), nullptr);
    EXPECT_TRUE(player->getComponent<engine::Collider>()->isTrigger());
    auto* hazards = car->getComponent<LevelFailonGround>();
    ASSERT_NE(hazards, nullptr);
    ASSERT_TRUE(hazards->Arrow);
    EXPECT_NE(hazards->Arrow.get()->getComponent<CarArrow>(), nullptr);
    EXPECT_FALSE(hazards->Arrow.get()->activeSelf()) << "the arrow shows in level mode only";
    // Removed at once, so the next template is built into a world without this vehicle.
    world().destroyImmediate(*car);
  }
}

TEST_F(VehicleTemplateTest, EachVehicleSettlesOnFlatGround) {
  // A flat floor; each vehicle is dropped from its build height and must come to rest
  // upright on its wheels, not on its body.
  engine::SceneObject& floor = world().createObject("Floor");
  // The box is 1 thick and centred at -0.5, so its top face lies at y = 0, the height the resting
  // vehicles are measured against.
  floor.addComponent<engine::BoxCollider>(engine::Vec3{60, 1, 60}).setCenter({0, -0.5f, 0});
  for (const auto& v : shippedVehicles()) {
    SCOPED_TRACE(v.name);
    engine::SceneObject* car = world().instantiate(vehicleTemplate(v));
    // Each vehicle starts 1 above the floor and gets three seconds to fall and settle before its
    // pose is measured.
    car->transform().setPosition({0, 1.0f, 0});
    runFrames(framesFor(3));
    ASSERT_TRUE(car->getComponent<engine::VehicleController>()->ready());
    engine::Vec3 up = car->transform().up();
    // The y part of the up axis is the cosine of the tilt, so 0.98 allows about 11 degrees.
    EXPECT_GT(up.y, 0.98f);
    EXPECT_NEAR(car->transform().position().y, 0, 0.15f) << "rests with its origin on the ground";
    for (int w = 0; w < engine::VehicleController::WheelCount; ++w) EXPECT_TRUE(car->getComponent<engine::VehicleController>()->wheelInContact(w));
    // The vehicles are all dropped at the same spot, so this one has to be gone before the next is
    // placed.
    world().destroyImmediate(*car);
  }
}

}  // namespace
}  // namespace offroad

namespace offroad {
namespace {

TEST_F(VehicleTemplateTest, OnlyThePoliceStyleVehicleCarriesSirenLampsThatStartDarkAndBlink) {
  const auto& all = shippedVehicles();
  engine::SceneObject* police = nullptr;
  for (const auto& v : all) {
    engine::SceneObject* built = world().instantiate(vehicleTemplate(v));
    ASSERT_NE(built, nullptr);
    const bool hasSiren = built->getComponent<PoliceSiren>() != nullptr;
    EXPECT_EQ(hasSiren, v.style == VehicleStyle::PoliceSuv) << v.name;
    // Vehicles stay in the world in this test, so the pointer is still good after the loop. If
    // several had sirens, the last one built would be used.
    if (hasSiren) police = built;
  }
  ASSERT_NE(police, nullptr);
  PoliceSiren& siren = *police->getComponent<PoliceSiren>();
  ASSERT_TRUE(siren.siren[0] && siren.siren[1]);
  engine::SceneObject* lamp = police->findPath("Model/LampRed");
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->getComponent<engine::MeshRenderer>()->material.get(), siren.siren[0].get())
      << "the siren drives the material the lamp is drawn with";
  runFrames(1);
  EXPECT_EQ(siren.siren[0].get()->color("_EmissionColor"), PoliceSiren::Dark);
  siren.PlaySiren();
  runFrames(framesFor(0.3));
  // Both lamps are expected to be lit at the same instant, 0.3 seconds after the start, each in
  // its own colour.
  EXPECT_EQ(siren.siren[0].get()->color("_EmissionColor"), siren.siren[0].get()->color("_Color"));
  EXPECT_EQ(siren.siren[1].get()->color("_EmissionColor"), siren.siren[1].get()->color("_Color"));
}

}  // namespace
}  // namespace offroad

namespace offroad {
namespace {

TEST_F(VehicleTemplateTest, ShowModelMatchesTheDrivableOneWithoutPhysics) {
  for (const auto& v : shippedVehicles()) {
    SCOPED_TRACE(v.name);
    engine::SceneObject& model = vehicleShowModel(engine(), nullptr, v);
    engine::SceneObject* car = world().instantiate(vehicleTemplate(v));
    EXPECT_EQ(model.getComponentInChildren<engine::RigidBody>(), nullptr);
    EXPECT_EQ(model.getComponentInChildren<engine::Collider>(), nullptr);
    EXPECT_EQ(model.getComponent<PoliceSiren>(), nullptr) << "the garage's lamps stay dark";
    // The same parts, the wheels where the drivable vehicle's stand at rest.
    EXPECT_EQ(model.findChild("Model")->childCount(), car->findChild("Model")->childCount());
    for (const char* wheel : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}) {
      ASSERT_NE(model.findChild(wheel), nullptr) << wheel;
      // No frame runs between building the two and comparing them, so physics has not yet moved
      // the drivable vehicle's wheels from their built positions.
      EXPECT_EQ(model.findChild(wheel)->transform().localPosition(), car->findChild(wheel)->transform().localPosition());
      EXPECT_NE(model.findChild(wheel)->getComponentInChildren<engine::MeshRenderer>(), nullptr);
    }
    world().destroyImmediate(model);
    world().destroyImmediate(*car);
  }
}

}  // namespace
}  // namespace offroad
