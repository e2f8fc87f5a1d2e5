/*
 * Checks items that share one running count and complete the level when it reaches their total.
 * The fixture gives the controller a text display and makes items on demand; tests set the total,
 * run a frame so the items start, then call handleEntered() and read the count, the text and the
 * outcome. The last test loads a scene twice to show that the shared count does not carry over.
 */
#include "gameplay/triggers/collectible.h"

#include <gtest/gtest.h>

#include "gameplay/triggers/objects_disabler_afer_player_collision.h"
#include "support/level_scene.h"

namespace offroad {
namespace {

using Outcome = GameController::Outcome;

class CollectibleTest : public testing::LevelSceneTest {
 protected:
  void SetUp() override {
    build();
    // The controller exists once build() returns, and it gets its display before setUp() goes on.
    controller->CollectibleText = &makeObject("Counter").addComponent<engine::Text>();
    setUp();
    car = &makeObject("Car");
    car->setTag("PlayerCar");
  }
  // Names run Item1, Item2 and so on. The total is set before the item's first frame, which is
  // when the counter text is first written.
  Collectible& item(int total) {
    auto& c = makeObject("Item" + std::to_string(++m_items)).addComponent<Collectible>();
    c.total = total;
    return c;
  }
  std::string counter() const { return controller->CollectibleText.get()->text; }
  engine::SceneObject* car = nullptr;

 private:
  int m_items = 0;
};

TEST_F(CollectibleTest, SharedCountCompletesHalfASecondAfterTheLastItem) {
  Collectible& a = item(3);
  Collectible& b = item(3);
  Collectible& c = item(3);
  runFrames(1);
  EXPECT_EQ(counter(), "0 / 3");
  a.handleEntered(*car);
  b.handleEntered(*car);
  EXPECT_EQ(counter(), "2 / 3");
  c.handleEntered(*car);
  EXPECT_EQ(counter(), "3 / 3");
  EXPECT_TRUE(checkpointSound->isPlaying());
  // The checks at 0.45 s and 0.45 + 0.1 = 0.55 s bracket the half-second delay.
  runSeconds(0.45);
  EXPECT_EQ(controller->outcome(), Outcome::None);
  runSeconds(0.1);
  EXPECT_EQ(controller->outcome(), Outcome::Completed);
  EXPECT_EQ(prefs().getInt("TotalCoins"), 250);
  // A fourth entry counts on but completes nothing again.
  a.handleEntered(*car);
  // The count is now 4 against a total of 3, so it has moved past the value that schedules
  // LevelComplete.
  EXPECT_EQ(Collectible::collected(), 4);
  EXPECT_FALSE(a.isInvoking("LevelComplete"));
  runSeconds(1);
  EXPECT_EQ(prefs().getInt("TotalCoins"), 250);
}

TEST_F(CollectibleTest, EveryEntryCountsUnlessAnotherComponentHidesTheItem) {
  // A total of 5 stays out of reach of the three entries made here, so no completion interferes.
  Collectible& kept = item(5);
  Collectible& hidden = item(5);
  hidden.object().addComponent<ObjectsDisablerAferPlayerCollision>();
  runFrames(1);
  kept.handleEntered(*car);
  kept.handleEntered(*car);
  EXPECT_EQ(Collectible::collected(), 2);
  EXPECT_TRUE(kept.object().activeSelf());
  hidden.handleEntered(*car);
  // One contact would reach both components of the object, so the test calls each handler in turn.
  hidden.object().getComponent<ObjectsDisablerAferPlayerCollision>()->handleEntered(*car);
  EXPECT_FALSE(hidden.object().activeSelf());
  // Three counted entries and one call to the hiding component add up to a single start of this
  // sound.
  EXPECT_EQ(GameTest::sounds().startCount("key"), 1u);
  EXPECT_EQ(counter(), "3 / 5");
}

TEST_F(CollectibleTest, MissingCounterDisplayIsLoggedAndCountingGoesOn) {
  // Cleared before the item's first frame, where the missing display is reported.
  controller->CollectibleText = nullptr;
  Collectible& a = item(1);
  runFrames(1);
  EXPECT_TRUE(logs().contains("Collectible: CollectibleText is missing"));
  a.handleEntered(*car);
  runSeconds(0.6);
  EXPECT_EQ(controller->outcome(), Outcome::Completed);
}

// Loading the gameplay scene again starts the count at 0.
TEST(CollectibleCount, StartsAtZeroWheneverASceneLoads) {
  // GameTest is used as a plain object here, so the using-declarations make the members it needs
  // public.
  struct Scene : testing::GameTest {
    void TestBody() override {}
    using GameTest::engine;
    using GameTest::runFrames;
  } t;
  engine::Text* counter = nullptr;
  Collectible* item = nullptr;
  // The builder runs again on each load and points counter and item at the new scene's objects;
  // pointers copied from the first scene would dangle.
  t.engine().scenes().registerScene("Gameplay", [&](engine::Engine& e) {
    auto& c = e.world().createObject("GameController").addComponent<GameController>();
    counter = &e.world().createObject("Counter").addComponent<engine::Text>();
    c.CollectibleText = counter;
    item = &e.world().createObject("Item").addComponent<Collectible>();
    item->total = 4;
  });
  t.engine().scenes().startWith("Gameplay");
  t.runFrames(1);
  engine::SceneObject& car = t.engine().world().createObject("Car");
  car.setTag("PlayerCar");
  item->handleEntered(car);
  item->handleEntered(car);
  EXPECT_EQ(counter->text, "2 / 4");
  t.engine().scenes().loadScene("Gameplay");
  // Two frames cover the load and the first frame of the new item, which writes the text.
  t.runFrames(2);
  EXPECT_EQ(Collectible::collected(), 0);
  EXPECT_EQ(counter->text, "0 / 4");
}

}  // namespace
}  // namespace offroad
