// What vehicles kick up: dust and tyre marks on dirt, nothing on asphalt, splashes in
// water, exhaust smoke; and the spray each ground kind throws.
#include "platform/vehicle/vehicle_effects.h"

#include <gtest/gtest.h>

#include "platform/render/particle_emitter.h"
#include "platform/scene/scene_object.h"
#include "platform/vehicle/ground_surface.h"
#include "platform/vehicle/vehicle_builder.h"
#include "platform/vehicle/vehicle_controller.h"
#include "support/physics_scene.h"

namespace {

using engine::Surface;
using engine::VehicleEffects;

TEST(VehicleEffects, EachGroundThrowsItsOwnSpray) {
  struct Case {
    Surface surface;
    VehicleEffects::Spray spray;
  };
  const Case cases[] = {{Surface::Asphalt, VehicleEffects::Spray::None}, {Surface::Dirt, VehicleEffects::Spray::Dust},
                        {Surface::Sand, VehicleEffects::Spray::Dust},    {Surface::Grass, VehicleEffects::Spray::Dust},
                        {Surface::Mud, VehicleEffects::Spray::Mud},      {Surface::Snow, VehicleEffects::Spray::Snow}};
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::surfaceName(c.surface));
    EXPECT_EQ(VehicleEffects::sprayFor(c.surface), c.spray);
  }
}

// A car with effects on a chosen ground, with or without water. Tests drive it and then count live
// particles by the name of the emitter's object.
struct DriveScene {
  testsupport::PhysicsScene scene;
  engine::SceneObject* car = nullptr;

  DriveScene(Surface ground, bool water = false) {
    // The box is 1 thick and centred at -0.5, which puts its top at y = 0. The height check on the
    // tyre marks relies on this.
    auto& g = scene.staticBox("Ground", {0, -0.5f, 0}, {2000, 1, 2000});
    g.addComponent<engine::GroundSurface>(ground);
    if (water) {
      auto& pond = scene.world().createObject("Pond");
      pond.transform().setPosition({0, 0, 0});
      pond.addComponent<engine::WaterVolume>(engine::Vec3{40, 1.2f, 400});
    }
    car = &scene.world().createObject("Car");
    car->transform().setPosition({0, 0.3f, 0});
    engine::makeVehicle(*car, engine::VehicleTuning{});
    // The name matters, because live("Exhaust") finds the object by it among the car's children.
    auto& pipe = scene.world().createObject("Exhaust", car);
    pipe.transform().setLocalPosition({0.5f, 0.4f, -2.2f});
    car->addComponent<VehicleEffects>().exhaust = &pipe;
  }
  // A missing object, a missing emitter and an emitter without particles all count as 0. A check
  // for zero therefore holds even if the emitter was never made, while a check for more than some
  // number needs a working one.
  size_t live(const char* emitter) const {
    engine::SceneObject* o = car->findChild(emitter);
    auto* e = o ? o->getComponent<engine::ParticleEmitter>() : nullptr;
    return e ? e->particles().size() : 0;
  }
  // Sets full throttle once, and it stays set while the steps run. At 50 steps to the second,
  // drive(3) runs 150 steps.
  void drive(float seconds) {
    engine::DriverInput in;
    in.throttle = 1;
    car->getComponent<engine::VehicleController>()->setDriverInput(in);
    scene.steps(static_cast<int>(seconds * 50));
  }
};

TEST(VehicleEffects, DirtGivesDustAndTyreMarksAsphaltNeither) {
  DriveScene dirt(Surface::Dirt);
  // One second without throttle lets the car drop from its 0.3 start height and settle, and even
  // that landing must raise no dust.
  dirt.scene.steps(50);
  EXPECT_EQ(dirt.live("WheelDust"), 0u) << "standing still throws nothing";
  dirt.drive(3);
  EXPECT_GT(dirt.live("WheelDust"), 5u);
  EXPECT_GT(dirt.live("TyreMarks"), 10u);
  EXPECT_GT(dirt.live("Exhaust"), 3u);
  // Marks lie on the ground along the way the vehicle went.
  const auto* marks = dirt.car->findChild("TyreMarks")->getComponent<engine::ParticleEmitter>();
  const engine::Particle& m = marks->particles().back();
  EXPECT_NEAR(m.position.y, 0.03f, 0.05f);
  // The absolute value accepts a mark pointing backwards, as it lies along the same line. Above
  // 0.95 means within about 18 degrees of the car's heading.
  EXPECT_GT(std::abs(glm::dot(m.direction, dirt.car->transform().forward())), 0.95f);

  DriveScene road(Surface::Asphalt);
  road.drive(3);
  EXPECT_EQ(road.live("WheelDust"), 0u);
  EXPECT_EQ(road.live("TyreMarks"), 0u);
  // Smoke from the exhaust shows that the effects were running, so the zeros above come from the
  // asphalt.
  EXPECT_GT(road.live("Exhaust"), 3u);
}

TEST(VehicleEffects, WheelsInWaterSplashInsteadOfLeavingMarks) {
  // The ground is the same dirt that gives dust and marks when dry, so the water alone makes the
  // difference.
  DriveScene wet(Surface::Dirt, true);
  wet.drive(3);
  EXPECT_GT(wet.live("WheelSplash"), 5u);
  EXPECT_EQ(wet.live("WheelDust"), 0u);
  EXPECT_EQ(wet.live("TyreMarks"), 0u);
}

}  // namespace
