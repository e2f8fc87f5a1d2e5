// The two singleton bases: finding or creating the instance, keeping it across scene
// loads, destroying later copies, and the quitting flag of Singleton.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/scene/scene_object.h"
#include "state/persistent_singleton.h"
#include "state/singleton.h"
#include "support/game_fixture.h"

namespace offroad {

class TestService : public PersistentSingleton<TestService> {
  ENGINE_COMPONENT(TestService)
};

class TestRegistry : public Singleton<TestRegistry> {
  ENGINE_COMPONENT(TestRegistry)
};

namespace {

using PersistentSingletonTest = testing::GameTest;
using SingletonTest = testing::GameTest;

// Each check covers a different failure: a second call must return the same pointer, the world
// must hold one service, and its object must carry no other component.
TEST_F(PersistentSingletonTest, InstanceCreatesOneServiceAndKeepsIt) {
  TestService* first = TestService::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(TestService::Instance(), first);
  EXPECT_EQ(world().findObjectsOfType<TestService>().size(), 1u);
  EXPECT_EQ(first->object().components().size(), 1u);
  EXPECT_TRUE(first->object().isPersistent());
}

// The component is added directly, without Instance(), so the later call has to find it by
// searching the world instead of creating a second one.
TEST_F(PersistentSingletonTest, InstanceFindsOneAlreadyInTheScene) {
  auto& existing = world().createObject("Svc").addComponent<TestService>();
  EXPECT_EQ(TestService::Instance(), &existing);
  EXPECT_EQ(world().findObjectsOfType<TestService>().size(), 1u);
}

// The second scene brings its own TestService while the first is still alive. The newcomer has to
// give way, object and all, and the stored instance must not change.
TEST_F(PersistentSingletonTest, CopyInALaterSceneDestroysItselfAndTheFirstStays) {
  engine().scenes().registerScene("First", [](engine::Engine& e) {
    e.world().createObject("Original").addComponent<TestService>();
  });
  engine().scenes().registerScene("Second", [](engine::Engine& e) {
    e.world().createObject("Copy").addComponent<TestService>();
  });
  ASSERT_TRUE(engine().scenes().startWith("First"));
  runFrames(1);
  // A Ref reads as false once its object is destroyed, so the check after the load can ask about
  // survival without touching a dangling pointer.
  engine::Ref<TestService> original = TestService::Instance();
  ASSERT_TRUE(original);
  EXPECT_EQ(original.get()->object().name(), "Original");

  engine().scenes().loadScene("Second");
  runFrames(2);
  ASSERT_TRUE(engine().scenes().isActive("Second"));
  EXPECT_TRUE(original) << "the first instance survives the load";
  EXPECT_EQ(TestService::Instance(), original.get());
  // One remaining service and no object called "Copy" together show that the duplicate's whole
  // object went, not just its component.
  auto all = world().findObjectsOfType<TestService>();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(world().find("Copy"), nullptr);
}

// Here the instance is created while a scene is being built, so it must not end up belonging to
// that scene and vanish with it on the next load.
TEST_F(PersistentSingletonTest, InstanceAskedDuringASceneBuildIsKeptAcrossLoads) {
  engine::Ref<TestService> fromBuild;
  engine().scenes().registerScene("Builds", [&fromBuild](engine::Engine&) { fromBuild = TestService::Instance(); });
  engine().scenes().registerScene("Next", [](engine::Engine&) {});
  ASSERT_TRUE(engine().scenes().startWith("Builds"));
  runFrames(1);
  engine().scenes().loadScene("Next");
  runFrames(2);
  EXPECT_TRUE(fromBuild);
  EXPECT_EQ(TestService::Instance(), fromBuild.get());
}

// Unlike Singleton, this base creates a new instance after the old one is destroyed. The old Ref
// stays empty because it follows the object, not the type.
TEST_F(PersistentSingletonTest, DestroyedInstanceReadsAsNoneAndIsReplaced) {
  engine::Ref<TestService> first = TestService::Instance();
  world().destroyImmediate(first.get()->object());
  EXPECT_FALSE(TestService::storedInstance());
  TestService* second = TestService::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(first);
}

TEST_F(SingletonTest, UsesTheOneAlreadyInTheScene) {
  auto& existing = world().createObject("Registry").addComponent<TestRegistry>();
  EXPECT_EQ(TestRegistry::Instance(), &existing);
  EXPECT_TRUE(logs().contains("[Singleton] Using instance already created: Registry"));
  // A stored live instance is returned without a second lookup.
  EXPECT_EQ(TestRegistry::Instance(), &existing);
  // Two calls but one message: the line is logged on lookup, not on each access.
  EXPECT_EQ(logs().count("[Singleton] Using instance already created: "), 1u);
}

TEST_F(SingletonTest, CreatesANamedPersistentObjectWhenNoneExists) {
  TestRegistry* created = TestRegistry::Instance();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->object().name(), "TestRegistry (Singleton)");
  EXPECT_TRUE(created->object().isPersistent());
  EXPECT_TRUE(logs().contains("[Singleton] An instance of TestRegistry is needed in the scene, so '" +
                              created->object().textForm() + "' was created with KeepAcrossScenes."));
  EXPECT_EQ(TestRegistry::Instance(), created);
}

// "A" is created before "B", and the call still returns a usable instance after logging the error.
TEST_F(SingletonTest, MoreThanOneReportsAndUsesTheFirst) {
  auto& first = world().createObject("A").addComponent<TestRegistry>();
  world().createObject("B").addComponent<TestRegistry>();
  EXPECT_EQ(TestRegistry::Instance(), &first);
  EXPECT_TRUE(logs().contains(
      "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopenning the "
      "scene might fix it."));
}

// Extra was never returned by Instance(), yet destroying it sets the flag for the whole type. The
// flag outlasts the object, so it has to be cleared between tests.
TEST_F(SingletonTest, AfterAnyInstanceIsDestroyedReturnsNothingForGood) {
  auto& extra = world().createObject("Extra").addComponent<TestRegistry>();
  EXPECT_FALSE(TestRegistry::applicationIsQuitting());
  world().destroyImmediate(extra.object());
  EXPECT_TRUE(TestRegistry::applicationIsQuitting());

  // Counted after the destruction, so the removed object does not disturb the comparison.
  const auto objectsBefore = world().objectCount();
  EXPECT_EQ(TestRegistry::Instance(), nullptr);
  EXPECT_EQ(TestRegistry::Instance(), nullptr);
  EXPECT_EQ(world().objectCount(), objectsBefore) << "nothing is created while quitting";
  EXPECT_EQ(logs().count("[Singleton] Instance 'TestRegistry' already destroyed on application quit. Won't "
                         "create again - returning null."),
            2u);
  // A new component of the type does not clear the flag either.
  world().createObject("Late").addComponent<TestRegistry>();
  EXPECT_EQ(TestRegistry::Instance(), nullptr);
}

TEST_F(SingletonTest, ThreadsAskingAtOnceCreateOneInstance) {
  std::atomic<bool> go{false};
  // Each thread writes only its own slot and the vector is never resized, so the results need no
  // lock.
  std::vector<TestRegistry*> seen(4, nullptr);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      seen[i] = TestRegistry::Instance();
    });
  // The threads spin until all four exist, which makes their first calls overlap as closely as
  // possible.
  go = true;
  for (auto& t : threads) t.join();
  for (auto* s : seen) EXPECT_EQ(s, seen[0]);
  // Four null pointers would also pass the equality check above.
  EXPECT_NE(seen[0], nullptr);
  EXPECT_EQ(world().findObjectsOfType<TestRegistry>().size(), 1u);
}

// A plain TEST has no fixture, so it resets the statics and unbinds the engine itself.
TEST(SingletonWithoutEngine, InstanceIsNullWhenNoGameEngineIsBound) {
  resetGameStatics();
  unbindGameEngine();
  EXPECT_EQ(TestRegistry::Instance(), nullptr);
  EXPECT_EQ(TestService::Instance(), nullptr);
}

// Nothing unbinds explicitly: the engine's destruction at the end of the inner block has to clear
// the binding.
TEST(GameContext, BindingEndsWithTheEngine) {
  {
    engine::Engine e;
    bindGameEngine(e);
    EXPECT_EQ(gameEngine(), &e);
  }
  EXPECT_EQ(gameEngine(), nullptr);
}

}  // namespace
}  // namespace offroad
