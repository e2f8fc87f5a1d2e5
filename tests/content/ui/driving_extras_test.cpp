#include "content/ui/driving_extras.h"

#include <cstdlib>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "content/scenes/gameplay_scene.h"
#include "gameplay/controller/game_controller.h"
#include "gameplay/hud/speedometer.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle_controller.h"
#include "state/extra_keys.h"
#include "state/game_context.h"

namespace offroad {
namespace {

// The shipped gameplay scene, headless, past its opening tour.
struct Gameplay {
  Gameplay() {
    resetGameStatics();
    engine::EngineConfig config;
    config.assetsDir = OFFROAD_SOURCE_ASSETS;
    e = std::make_unique<engine::Engine>(config);
    bindGameEngine(*e);
    e->addSubsystem(std::make_unique<engine::PhysicsWorld>(*e));
    e->scenes().registerScene("Gameplay", buildGameplayScene, {"GamePlay"});
  }
  ~Gameplay() {
    e.reset();
    resetGameStatics();
  }
  void start() {
    e->scenes().startWith("Gameplay");
    e->runFrame();
    e->runFrame();
    if (GameController* c = GameController::Instance.get()) c->SkipCameraAnimations();
    e->runFrame();
  }
  std::string text(const std::string& path) {
    engine::SceneObject* o = e->world().find(path);
    engine::Text* t = o ? o->getComponent<engine::Text>() : nullptr;
    return t ? t->text : "<missing " + path + ">";
  }
  std::unique_ptr<engine::Engine> e;
};

TEST(Speedometer, ReadingsRoundInTheChosenUnit) {
  using option_keys::SpeedUnit;
  struct Case {
    float kmh;
    SpeedUnit unit;
    int32_t shown;
  };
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
  EXPECT_NEAR(kmh, 72, 2);
  EXPECT_NE(g.text("Speedometer/GearBadge/Gear"), "1") << "72 km/h is above first gear";

  option_keys::SpeedUnitChoice.write(g.e->prefs(), static_cast<int32_t>(option_keys::SpeedUnit::Mph));
  v->setCurrentSpeedKmh(72);
  g.e->runFrame();
  EXPECT_EQ(g.text("Speedometer/Unit"), "mph");
  EXPECT_NEAR(std::atoi(g.text("Speedometer/Speed").c_str()), 45, 2);
}

}  // namespace
}  // namespace offroad
