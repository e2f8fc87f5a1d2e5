// Scene registry, direct and background loads, aliases and the persistent set.
#include "platform/scene/scene_manager.h"

#include <gtest/gtest.h>

#include "platform/scene/engine.h"
#include "support/recorder.h"

using engine::Engine;
using engine::Ref;
using engine::SceneObject;

namespace {

// Registers four scenes whose builders count their runs and create an object named after the
// scene, so a test can tell which scene was built, how often, and whether its objects are still
// there. Build indices follow the order of registration, from Splash at 0 to Gameplay at 3, and
// each test begins in Splash. The engine is declared last and so destroyed first, while the
// counts, sink and journal it may still use exist.
class ScenesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    e.log().addSink(logs);
    auto& s = e.scenes();
    for (const char* name : {"Splash", "MainMenu", "Loading"}) {
      s.registerScene(name, [this, name](Engine& en) {
        ++builds[name];
        en.world().createObject(std::string(name) + "Root");
      });
    }
    s.registerScene("Gameplay", [this](Engine& en) {
      ++builds["Gameplay"];
      en.world().createObject("GameplayRoot");
    }, {"GamePlay"});
    s.startWith(0);
  }
  std::map<std::string, int> builds;
  std::shared_ptr<engine::MemorySink> logs = std::make_shared<engine::MemorySink>();
  testsupport::Journal j;  // outlives the engine, whose teardown still records
  Engine e;
};

TEST_F(ScenesTest, DirectLoadReplacesSceneAtEndOfFrame) {
  EXPECT_TRUE(e.scenes().isActive("Splash"));
  // The call only files a request. The swap happens inside runFrame, so code that asks for a load
  // can go on using the current scene's objects.
  e.scenes().loadScene("MainMenu");
  EXPECT_NE(e.world().find("SplashRoot"), nullptr);  // still there during the frame
  e.runFrame();
  EXPECT_EQ(e.world().find("SplashRoot"), nullptr);
  EXPECT_NE(e.world().find("MainMenuRoot"), nullptr);
  EXPECT_EQ(e.scenes().activeBuildIndex(), 1);
}

TEST_F(ScenesTest, AliasesReachTheSameSceneAndBuildIndex) {
  EXPECT_EQ(e.scenes().buildIndex("GamePlay"), e.scenes().buildIndex("Gameplay"));
  EXPECT_EQ(e.scenes().buildIndex("gameplay"), -1);  // exact, case-sensitive
  e.scenes().loadScene("GamePlay");
  e.runFrame();
  EXPECT_TRUE(e.scenes().isActive("Gameplay"));
  EXPECT_TRUE(e.scenes().isActive("GamePlay"));
  // Gameplay was registered fourth, and its alias takes no index of its own.
  EXPECT_EQ(e.scenes().activeBuildIndex(), 3);
}

TEST_F(ScenesTest, UnknownNameLogsErrorAndChangesNothing) {
  EXPECT_FALSE(e.scenes().loadScene("Nowhere"));
  e.runFrame();
  EXPECT_TRUE(e.scenes().isActive("Splash"));
  EXPECT_TRUE(logs->contains("Nowhere"));
  // An unknown name still gives a load object, so callers can use it without a null check, but it
  // never becomes ready, even when released.
  auto op = e.scenes().loadSceneAsync("Nowhere");
  op->setAllowSceneActivation(true);
  for (int i = 0; i < 5; ++i) e.runFrame();
  EXPECT_FALSE(op->isReady());
  EXPECT_TRUE(e.scenes().isActive("Splash"));
}

TEST_F(ScenesTest, HeldBackgroundLoadWaitsForRelease) {
  auto op = e.scenes().loadSceneAsync("MainMenu");
  op->setAllowSceneActivation(false);
  EXPECT_EQ(builds["MainMenu"], 0);  // preparation runs no game code
  e.runFrame();
  e.runFrame();
  // Ready means prepared, not shown: while activation is held, progress reaches 1 but the builder
  // hasn't run and the old scene stays active.
  EXPECT_TRUE(op->isReady());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_TRUE(e.scenes().isActive("Splash"));
  EXPECT_EQ(builds["MainMenu"], 0);
  op->setAllowSceneActivation(true);
  e.runFrame();
  EXPECT_TRUE(e.scenes().isActive("MainMenu"));
  EXPECT_TRUE(op->isDone());
}

TEST_F(ScenesTest, ReleasedLoadReplacesWhateverSceneIsActive) {
  auto op = e.scenes().loadSceneAsync("Gameplay");
  op->setAllowSceneActivation(false);
  // The held load was requested from Splash. The direct load changes the scene under it, and the
  // release below must still work from Loading.
  e.scenes().loadScene("Loading");
  e.runFrame();
  EXPECT_TRUE(e.scenes().isActive("Loading"));
  op->setAllowSceneActivation(true);
  e.runFrame();
  EXPECT_TRUE(e.scenes().isActive("Gameplay"));
}

TEST_F(ScenesTest, LastChangeRequestedInAFrameWins) {
  e.scenes().loadScene("MainMenu");
  e.scenes().loadScene("Loading");
  e.runFrame();
  EXPECT_TRUE(e.scenes().isActive("Loading"));
  // The request that lost is dropped before its builder runs, not built and then replaced.
  EXPECT_EQ(builds["MainMenu"], 0);
}

TEST_F(ScenesTest, ReleasingABackgroundLoadCountsAsARequestAndTheLastOneWins) {
  struct Case {
    const char* name;
    bool releaseFirst;  // released before the direct load is asked for, in the same frame
    const char* wins;
    const char* loses;
  };
  const Case cases[] = {
      {"direct load after the release", true, "Loading", "MainMenu"},
      {"release after the direct load", false, "MainMenu", "Loading"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture is shared by both cases. The first ends with Loading active, so without
    // clearing, its build would be counted against the second, where Loading must not be built.
    builds.clear();
    auto op = e.scenes().loadSceneAsync("MainMenu");
    op->setAllowSceneActivation(false);
    // The background load is prepared in an earlier frame, so what decides the winner is the order
    // of the release and the direct load, not whether the load was ready.
    e.runFrame();
    ASSERT_TRUE(op->isReady());
    if (c.releaseFirst) op->setAllowSceneActivation(true);
    e.scenes().loadScene("Loading");
    if (!c.releaseFirst) op->setAllowSceneActivation(true);
    e.runFrame();
    EXPECT_TRUE(e.scenes().isActive(c.wins));
    EXPECT_EQ(builds[c.loses], 0);
    // A load that lost is marked superseded and not done, so whoever holds it can tell the two
    // endings apart.
    EXPECT_EQ(op->isDone(), !c.releaseFirst);
    EXPECT_EQ(op->isSuperseded(), c.releaseFirst);
    EXPECT_EQ(e.scenes().pendingLoadCount(), 0u);  // the lost load is not kept
  }
}

TEST_F(ScenesTest, HeldLoadNobodyCanReleaseIsFreed) {
  std::weak_ptr<engine::SceneLoad> watch;
  {
    auto op = e.scenes().loadSceneAsync("MainMenu");
    op->setAllowSceneActivation(false);
    // A weak pointer watches the load without keeping it alive. When the block ends, the test
    // holds no reference that could release it.
    watch = op;
  }
  e.runFrame();
  EXPECT_TRUE(watch.expired());
  EXPECT_TRUE(e.scenes().isActive("Splash"));
  // Released and let go, a load still goes ahead.
  e.scenes().loadSceneAsync("MainMenu");
  e.runFrame();
  EXPECT_TRUE(e.scenes().isActive("MainMenu"));
}

TEST_F(ScenesTest, ObjectsMadeByTeardownCallsGoWithTheOldScene) {
  auto& r = e.world().find("SplashRoot")->addComponent<testsupport::Recorder>(j, "r");
  // The hook runs while the old scene is being torn down and adds an object to the world at that
  // moment. The object must go too, or it would turn up in the new scene.
  r.onRemovedHook = [](testsupport::Recorder& self) { self.world().createObject("MadeInTeardown"); };
  e.scenes().loadScene("MainMenu");
  e.runFrame();
  EXPECT_EQ(e.world().find("MadeInTeardown"), nullptr);
  EXPECT_NE(e.world().find("MainMenuRoot"), nullptr);
}

TEST_F(ScenesTest, ReloadingActiveSceneBuildsAfresh) {
  // Looking up the name afterwards would find the rebuilt object. The Ref follows the old one and
  // turns false when that is destroyed.
  Ref<SceneObject> old(e.world().find("SplashRoot"));
  e.scenes().loadScene("Splash");
  e.runFrame();
  EXPECT_FALSE(old);
  // One build came from the start in SetUp and one from the reload.
  EXPECT_EQ(builds["Splash"], 2);
}

TEST_F(ScenesTest, PersistentTreeSurvivesWithPendingCallsAndNoLifecycleCalls) {
  auto& keep = e.world().createObject("Service");
  auto& child = e.world().createObject("Child", &keep);
  e.world().keepAcrossScenes(child);  // marks the root of the tree
  auto& r = keep.addComponent<testsupport::Recorder>(j, "svc");
  // Calls made each frame are left out of the journal, which would otherwise hold more than the
  // one entry expected below.
  r.recordFrames = false;
  e.runFrame();
  bool ran = false;
  // Notes which scene is active when the delayed call arrives, to show that it ran after the
  // switch and not before.
  r.onCallHook = [&](testsupport::Recorder&) { ran = e.scenes().isActive("MainMenu"); };
  r.invoke(ENGINE_OP(testsupport::Recorder::Call), 0.1);
  e.scenes().loadScene("MainMenu");
  // Drops what was recorded while the component started up, so that lifecycle calls caused by the
  // scene change would stand out.
  j.clear();
  for (int i = 0; i < 10; ++i) e.runFrame();
  EXPECT_TRUE(ran);
  EXPECT_EQ(j, (testsupport::Journal{"svc:call"}));  // the delayed call and nothing else
  EXPECT_NE(e.world().find("Service/Child"), nullptr);
  EXPECT_EQ(e.world().find("SplashRoot"), nullptr);
}

TEST_F(ScenesTest, LoadLeavesTimeScaleVolumeAndQualityAlone) {
  e.time().setTimeScale(0.01f);
  e.app().setMasterVolume(0.3f);
  e.app().setQualityLevel(0);
  // The frame count is read before the load, to show that the switch neither resets it nor adds a
  // frame of its own.
  const uint64_t frames = e.time().frameCount();
  e.scenes().loadScene("MainMenu");
  e.runFrame();
  EXPECT_EQ(e.time().timeScale(), 0.01f);
  EXPECT_EQ(e.app().masterVolume(), 0.3f);
  EXPECT_EQ(e.app().qualityLevel(), 0);
  EXPECT_EQ(e.time().frameCount(), frames + 1);
}

}  // namespace
