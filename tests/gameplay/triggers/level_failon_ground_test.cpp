/*
 * Covers two components that fail the level on contact with tagged objects. LevelFailonGround
 * fails at once on an impact and after one second on entering a volume, while GroundCollider fails
 * one and a half seconds after its impact. onVehicle() sets up the vehicle, the arrow and one
 * object for each tag, then tests call the handlers directly and run time up to and past the
 * delay.
 */
#include "gameplay/triggers/level_failon_ground.h"

#include <gtest/gtest.h>

#include "gameplay/triggers/ground_collider.h"
#include "support/level_scene.h"

namespace offroad {
namespace {

using Outcome = GameController::Outcome;

class GroundHazards : public testing::LevelSceneTest {
 protected:
  LevelFailonGround& onVehicle(bool freeMode) {
    build();
    // The preference is written before setUp() and before the component's first frame, since the
    // arrow's state depends on it.
    if (freeMode) prefs().setInt("FreeMode", 1);
    setUp();
    // Starts hidden, so in a normal level a visible arrow proves that the component switched it on
    // in its first frame.
    arrow = &makeObject("Arrow", false);
    auto& c = vehicle()->addComponent<LevelFailonGround>();
    c.Arrow = arrow;
    runFrames(1);
    ground = &makeObject("Ground");
    ground->setTag("Ground");
    water = &makeObject("Water");
    water->setTag("GroundCollider");
    return c;
  }
  engine::SceneObject* arrow = nullptr;
  engine::SceneObject* ground = nullptr;
  engine::SceneObject* water = nullptr;
};

TEST_F(GroundHazards, ImpactWithGroundFailsAtOnce) {
  auto& c = onVehicle(false);
  EXPECT_TRUE(arrow->activeSelf());
  // No time passes between this call and the checks, which is what tells an impact from the
  // delayed volume entry.
  c.handleImpact(*ground);
  EXPECT_TRUE(logs().contains("Level Is failed after collision"));
  EXPECT_EQ(controller->outcome(), Outcome::Failed);
  EXPECT_TRUE(failedScreen->activeSelf());
}

TEST_F(GroundHazards, EnteringAGroundVolumeFailsOneSecondLater) {
  auto& c = onVehicle(false);
  c.handleEntered(*water);
  EXPECT_TRUE(logs().contains("Level Is failed after triggered"));
  // 0.95 s is still before the one-second delay and 0.95 + 0.1 = 1.05 s is past it.
  runSeconds(0.95);
  EXPECT_EQ(controller->outcome(), Outcome::None);
  runSeconds(0.1);
  EXPECT_EQ(controller->outcome(), Outcome::Failed);
}

TEST_F(GroundHazards, FreeModeHidesTheArrowButStillFails) {
  auto& c = onVehicle(true);
  EXPECT_FALSE(arrow->activeSelf());
  c.handleImpact(*ground);
  EXPECT_EQ(controller->outcome(), Outcome::Failed);
}

TEST_F(GroundHazards, RepeatedContactsFailOnce) {
  auto& c = onVehicle(false);
  c.handleEntered(*water);
  c.handleEntered(*water);
  // The first impact decides the level while both volume fails are still waiting out their second.
  c.handleImpact(*ground);
  c.handleImpact(*ground);
  // Runs beyond the one-second delay, so a surviving volume fail would raise the count of ignored
  // outcomes above 1.
  runSeconds(1.5);
  EXPECT_EQ(controller->outcome(), Outcome::Failed);
  // The second impact is ignored; the pending volume fails went with the removed vehicle.
  EXPECT_EQ(logs().count("a second outcome is ignored"), 1u);
  EXPECT_EQ(vehicle(), nullptr);
}

TEST_F(GroundHazards, WithoutAControllerTheFailIsLoggedAndSkipped) {
  build();
  engine::SceneObject& body = makeObject("Lone");
  auto& c = body.addComponent<LevelFailonGround>();
  // The controller goes before the component has had its first frame, so there is none for it to
  // find.
  world().destroyImmediate(controller->object());
  runFrames(1);
  engine::SceneObject& g = makeObject("Ground");
  g.setTag("Ground");
  c.handleImpact(g);
  EXPECT_TRUE(logs().contains("LevelFailonGround: no GameController"));
}

TEST_F(GroundHazards, GroundColliderFailsOneAndAHalfSecondsAfterItsImpact) {
  build();
  setUp();
  // This component sits on an ordinary object, not on the vehicle.
  auto& c = makeObject("Crate").addComponent<GroundCollider>();
  engine::SceneObject& plain = makeObject("Plain");
  plain.setTag("Ground");
  c.handleImpact(plain);  // "Ground" is not its tag
  engine::SceneObject& swamp = makeObject("Swamp");
  swamp.setTag("GroundCollider");
  c.handleImpact(swamp);
  EXPECT_EQ(logs().count("Ground Collided"), 1u);
  // 1.45 s and 1.55 s bracket the delay of one and a half seconds.
  runSeconds(1.45);
  EXPECT_EQ(controller->outcome(), Outcome::None);
  runSeconds(0.1);
  EXPECT_EQ(controller->outcome(), Outcome::Failed);
}

}  // namespace
}  // namespace offroad
