// Lifecycle order, removal and weak handles, finds and templates.
#include "platform/scene/world.h"

#include <gtest/gtest.h>

#include "platform/scene/frame_phases.h"
#include "support/recorder.h"

using engine::Engine;
using engine::Ref;
using engine::SceneObject;
using testsupport::Journal;
using testsupport::Recorder;

namespace {

// Gives each test its own engine, journal and log sink. Members are destroyed in reverse order, so
// the engine goes first, while the journal and the sink it writes to still exist.
class WorldTest : public ::testing::Test {
 protected:
  WorldTest() { e.log().addSink(logs); }
  Journal j;  // outlives the engine, whose teardown still records
  std::shared_ptr<engine::MemorySink> logs = std::make_shared<engine::MemorySink>();
  Engine e;
  engine::World& w() { return e.world(); }
};

// The frame phases are the engine's: game code cannot run them out of turn.
template <class W>
concept RunsPhases = requires(W& w) { w.runUpdateCalls(); };
template <class W>
concept CollectsGarbage = requires(W& w) { w.collectGarbage(); };
// These conditions are false for a private method and also for a missing one, so the names in the
// concepts must follow those in World.
static_assert(!RunsPhases<engine::World> && !CollectsGarbage<engine::World>);

// Components with some of the per-frame hooks: their own, or one of a base class.
class LateOnly : public engine::Component {
  ENGINE_COMPONENT(LateOnly)
 public:
  // The test must set this before the first frame, since the hook uses it without a check.
  Journal* journal = nullptr;

 protected:
  void onLateUpdate() noexcept override { journal->push_back("LateOnly:late"); }
};
class UpdatingBase : public engine::Component {
 public:
  Journal* journal = nullptr;

 protected:
  // Records the name of the actual class, so the entry shows which derived component was called
  // through the inherited hook.
  void onUpdate() noexcept override { journal->push_back(std::string(typeName()) + ":update"); }
};
// Overrides nothing itself. Its update comes from the base class, which a check of only its own
// methods would miss.
class UpdateFromBase : public UpdatingBase {
  ENGINE_COMPONENT(UpdateFromBase)
};
class NoHooks : public engine::Component {
  ENGINE_COMPONENT(NoHooks)
};

TEST_F(WorldTest, AddingToActiveObjectRunsCreatedAndEnabledAtOnce) {
  auto& o = w().createObject("A");
  // No frame is needed: both calls have been made by the time addComponent returns.
  o.addComponent<Recorder>(j, "a");
  EXPECT_EQ(j, (Journal{"a:created", "a:enabled"}));
}

TEST_F(WorldTest, FirstFrameComesNextFrameBeforeAnyPerFrameCall) {
  auto& o = w().createObject("A");
  o.addComponent<Recorder>(j, "a");
  j.clear();
  e.runFrame();
  // The fixed order of one frame. The first-frame call comes once, so the second frame has only
  // the other three.
  EXPECT_EQ(j, (Journal{"a:first", "a:update", "a:late", "a:gui"}));
  j.clear();
  e.runFrame();
  EXPECT_EQ(j, (Journal{"a:update", "a:late", "a:gui"}));
}

TEST_F(WorldTest, ComponentAddedDuringFrameWaitsForNextFrame) {
  auto& o = w().createObject("A");
  auto& a = o.addComponent<Recorder>(j, "a");
  a.recordFrames = false;
  // Adds b while first-frame calls are being made. It is created and enabled at once, but its own
  // first-frame call must wait, or it would start in a frame already under way.
  a.onFirstFrameHook = [&](Recorder&) { w().createObject("B").addComponent<Recorder>(j, "b").recordFrames = false; };
  e.runFrame();
  EXPECT_EQ(j, (Journal{"a:created", "a:enabled", "a:first", "b:created", "b:enabled"}));
  j.clear();
  e.runFrame();
  EXPECT_EQ(j, (Journal{"b:first"}));
}

TEST_F(WorldTest, InactiveObjectDefersCreatedUntilFirstActivation) {
  auto& parent = w().createObject("P");
  parent.setActive(false);
  // The child is active itself, but its inactive parent keeps it from being created. What counts
  // is the state of the whole chain above it.
  auto& child = w().createObject("C", &parent);
  child.addComponent<Recorder>(j, "c");
  EXPECT_TRUE(j.empty());
  e.runFrame();
  EXPECT_TRUE(j.empty());
  parent.setActive(true);
  EXPECT_EQ(j, (Journal{"c:created", "c:enabled"}));
  parent.setActive(false);
  // A second activation enables the component again but does not repeat the created call.
  parent.setActive(true);
  EXPECT_EQ(j, (Journal{"c:created", "c:enabled", "c:disabled", "c:enabled"}));
}

TEST_F(WorldTest, ActivationEnablesParentsBeforeChildrenInComponentOrder) {
  auto& root = w().createObject("R");
  root.setActive(false);
  root.addComponent<Recorder>(j, "r1");
  root.addComponent<Recorder>(j, "r2");
  auto& kid = w().createObject("K", &root);
  kid.addComponent<Recorder>(j, "k");
  // One call activates the whole tree. Each component is created and enabled before the next one
  // starts, so r2 and k find r1 already enabled.
  root.setActive(true);
  EXPECT_EQ(j, (Journal{"r1:created", "r1:enabled", "r2:created", "r2:enabled", "k:created", "k:enabled"}));
}

TEST_F(WorldTest, DisabledComponentIsCreatedButNotEnabledOrCalled) {
  auto& o = w().createObject("A");
  o.setActive(false);
  auto& r = o.addComponent<Recorder>(j, "a");
  // Switched off while the object is inactive, so activation later makes the created call only.
  r.setEnabled(false);
  o.setActive(true);
  e.runFrame();
  EXPECT_EQ(j, (Journal{"a:created"}));
  // The enabled call comes at once; the first-frame call, held back until now, follows in the next
  // frame.
  r.setEnabled(true);
  e.runFrame();
  EXPECT_EQ(j, (Journal{"a:created", "a:enabled", "a:first", "a:update", "a:late", "a:gui"}));
}

TEST_F(WorldTest, BuildHoldsCallsUntilTheWholeTreeExists) {
  // Between beginBuild and endBuild no created or enabled call is made. That also leaves time to
  // set the hook after addComponent but before the created call.
  engine::internal::FramePhases::beginBuild(w());
  auto& a = w().createObject("A");
  auto& ra = a.addComponent<Recorder>(j, "a");
  size_t seen = 0;
  ra.onCreatedHook = [&](Recorder&) { seen = w().findObjectsOfType<Recorder>().size(); };
  auto& b = w().createObject("B", &a);
  b.addComponent<Recorder>(j, "b");
  EXPECT_TRUE(j.empty());
  engine::internal::FramePhases::endBuild(w());
  EXPECT_EQ(j, (Journal{"a:created", "a:enabled", "b:created", "b:enabled"}));
  // The created call of a already finds b's component, although b has not had its own created call
  // yet.
  EXPECT_EQ(seen, 2u);
}

TEST_F(WorldTest, DeferredRemovalKeepsObjectLiveUntilEndOfFrame) {
  auto& o = w().createObject("A");
  o.setTag("PlayerCar");
  auto& r = o.addComponent<Recorder>(j, "a");
  r.recordFrames = false;
  Ref<SceneObject> ref(o);
  Ref<Recorder> cref(r);
  r.onUpdateHook = [&](Recorder& self) {
    // Only marks the object. For the rest of the hook, handles and finds must still reach it.
    w().destroy(self.object());
    EXPECT_TRUE(ref);
    EXPECT_EQ(w().findWithTag("PlayerCar"), &o);
    EXPECT_EQ(w().findObjectOfType<Recorder>(), &self);
  };
  e.runFrame();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(cref);
  // The disabled and removed calls come at the end of the same frame, and the handles are empty
  // once it is over.
  EXPECT_EQ(j, (Journal{"a:created", "a:enabled", "a:first", "a:disabled", "a:removed"}));
  EXPECT_EQ(w().findWithTag("PlayerCar"), nullptr);
}

TEST_F(WorldTest, ImmediateRemovalEmptiesHandlesOfTreeAtOnce) {
  auto& root = w().createObject("R");
  auto& kid = w().createObject("K", &root);
  kid.addComponent<Recorder>(j, "k");
  Ref<SceneObject> kidRef(kid);
  // Removes the children too, and the handle to the child is empty as soon as this returns. No
  // frame runs before the second call on the same reference, so keep it that way when changing
  // this test.
  w().destroyImmediate(root);
  EXPECT_FALSE(kidRef);
  EXPECT_EQ(w().objectCount(), 0u);
  EXPECT_EQ(j, (Journal{"k:created", "k:enabled", "k:disabled", "k:removed"}));
  w().destroyImmediate(root);  // already removed: nothing happens
  EXPECT_EQ(j.size(), 4u);
}

TEST_F(WorldTest, RemovalDuringCreatedCallSkipsEnabled) {
  auto& o = w().createObject("A");
  o.setActive(false);
  auto& r = o.addComponent<Recorder>(j, "a");
  r.onCreatedHook = [&](Recorder& self) { w().destroyImmediate(self.object()); };
  o.setActive(true);
  // The object is gone before the enabled call is due. As the component was never enabled, it gets
  // no disabled call either.
  EXPECT_EQ(j, (Journal{"a:created", "a:removed"}));
}

TEST_F(WorldTest, RemovalFromTeardownHooksIsSafe) {
  auto& a = w().createObject("A");
  auto& b = w().createObject("B");
  Ref<SceneObject> bRef(b);
  auto& r = a.addComponent<Recorder>(j, "a");
  r.onRemovedHook = [&](Recorder&) {
    // The handle is asked first, because b may already have been removed when this hook runs. If
    // not, it goes in the middle of the sweep, which must cope with its list changing.
    if (auto* o = bRef.get()) w().destroyImmediate(*o);
  };
  b.addComponent<Recorder>(j, "b");
  engine::internal::FramePhases::removeAll(w());
  EXPECT_FALSE(bRef);
  EXPECT_EQ(w().objectCount(), 0u);
}

TEST_F(WorldTest, NothingJoinsATreeWhileItIsBeingRemoved) {
  enum class Hook { Disabled, Removed };
  // Tries both stages of the teardown, since a tree must refuse newcomers in either.
  for (Hook hook : {Hook::Disabled, Hook::Removed}) {
    SCOPED_TRACE(hook == Hook::Disabled ? "from a disabled call" : "from a removed call");
    auto& doomed = w().createObject("Doomed");
    auto& inner = w().createObject("Inner", &doomed);
    auto& other = w().createObject("Other");
    Ref<SceneObject> otherRef(other);
    auto& r = inner.addComponent<Recorder>(j, "r");
    // Tries both ways into the dying tree: moving a live object under it and creating a new one in
    // it. The move is refused, while the new object is made without a parent.
    auto adopt = [&](Recorder&) {
      if (SceneObject* o = otherRef.get()) o->setParent(&inner);
      w().createObject("Late", &doomed);
    };
    (hook == Hook::Disabled ? r.onDisabledHook : r.onRemovedHook) = adopt;
    w().destroyImmediate(doomed);
    ASSERT_TRUE(otherRef);  // still live and reachable, not freed with the tree
    EXPECT_EQ(other.parent(), nullptr);
    EXPECT_EQ(w().find("Other"), &other);
    SceneObject* late = w().find("Late");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->parent(), nullptr);
    // The refusal has to be logged. The sink is cleared at the end of each round, so the second
    // round needs a warning of its own.
    EXPECT_TRUE(logs->contains("is being removed"));
    // Both names are looked up again in the next round, so the survivors have to go first.
    w().destroyImmediate(other);
    w().destroyImmediate(*late);
    logs->clear();
  }
}

TEST_F(WorldTest, RemovalStartedInsideADeactivationStillDisablesEveryComponent) {
  auto& o = w().createObject("O");
  auto& a = o.addComponent<Recorder>(j, "a");
  o.addComponent<Recorder>(j, "b");
  w().createObject("K", &o).addComponent<Recorder>(j, "k");
  // Starts the removal while setActive(false) is still working through the components. b and k
  // have not been disabled yet at that point.
  a.onDisabledHook = [&](Recorder& self) { w().destroyImmediate(self.object()); };
  j.clear();
  o.setActive(false);
  // Each component is disabled exactly once, and all of them before the first removed call.
  EXPECT_EQ(j, (Journal{"a:disabled", "b:disabled", "k:disabled", "a:removed", "b:removed", "k:removed"}));
}

TEST_F(WorldTest, MarkedObjectGetsNoFurtherCallsInItsLastFrame) {
  auto& victim = w().createObject("Victim");
  auto& v = victim.addComponent<Recorder>(j, "v");
  e.runFrame();
  struct Waiter {
    static engine::Sequence run(Journal& j) {
      co_await engine::WaitFrames{1};
      j.push_back("v:sequence");
    }
  };
  // The body runs up to its wait in frame 1, so it would resume in frame 2, the same frame in
  // which the zero-delay call below is due.
  v.startSequence(Waiter::run(j));
  v.invoke(ENGINE_OP(Recorder::Call), 0);
  // Its first-frame call comes before the delayed calls of the same frame.
  auto& k = w().createObject("Killer").addComponent<Recorder>(j, "k");
  k.onFirstFrameHook = [&](Recorder&) { w().destroy(victim); };
  j.clear();
  e.runFrame();
  // The mark is set before the victim's delayed call, sequence and per-frame hooks have their
  // turn. All of them are skipped, and just the teardown calls remain at the end of the frame.
  EXPECT_EQ(j, (Journal{"k:first", "k:update", "k:late", "k:gui", "v:disabled", "v:removed"}));
}

// The world calls only the hooks a class overrides; that must include a base's, and
// objects without hooks around them change nothing.
TEST_F(WorldTest, PerFrameHooksReachEveryClassThatOverridesThem) {
  // Components without hooks are put before and after the two under test, so the call lists have
  // to pick out the right ones.
  for (int i = 0; i < 100; ++i) w().createObject("Filler").addComponent<NoHooks>();
  auto& o = w().createObject("O");
  o.addComponent<LateOnly>().journal = &j;
  o.addComponent<UpdateFromBase>().journal = &j;
  e.runFrame();  // their first frame
  for (int i = 0; i < 100; ++i) w().createObject("Filler").addComponent<NoHooks>();
  j.clear();
  e.runFrame();
  e.runFrame();
  // LateOnly was added first, yet the update comes first: each phase runs for all objects before
  // the next phase starts.
  EXPECT_EQ(j, (Journal{"UpdateFromBase:update", "LateOnly:late", "UpdateFromBase:update", "LateOnly:late"}));
}

// Components join the per-frame calls when they start; one that starts late (its
// object shown later), or that was switched off and on, still takes its turn in
// creation order, and one removed in the frame it started is never called.
TEST_F(WorldTest, PerFrameCallsKeepCreationOrderWhateverOrderComponentsStartIn) {
  auto& a = w().createObject("A");
  auto& hidden = w().createObject("B");
  hidden.setActive(false);
  auto& c = w().createObject("C");
  auto& ra = a.addComponent<Recorder>(j, "a");
  hidden.addComponent<Recorder>(j, "b");
  c.addComponent<Recorder>(j, "c");
  for (int i = 0; i < 70; ++i) w().createObject("Filler").addComponent<Recorder>(j, "f").recordFrames = false;
  e.runFrame();
  // b starts only now, a frame after c, but was created before it. Its place between a and c must
  // come from creation order.
  hidden.setActive(true);
  auto& doomed = w().createObject("D").addComponent<Recorder>(j, "d");
  // Removes just the component, in its own first-frame call, so it must not appear in the update,
  // late or gui calls of that frame.
  doomed.onFirstFrameHook = [&](Recorder& self) { w().destroyImmediate(self); };
  ra.setEnabled(false);
  // Off and on again must neither move a to the end nor repeat its first-frame call.
  ra.setEnabled(true);
  j.clear();
  e.runFrame();
  EXPECT_EQ(j, (Journal{"b:first", "d:first", "d:disabled", "d:removed", "a:update", "b:update", "c:update", "a:late",
                        "b:late", "c:late", "a:gui", "b:gui", "c:gui"}));
  // Removals leave the lists in order too once they are packed.
  for (int i = 0; i < 70; ++i) w().destroyImmediate(*w().find("Filler"));
  w().destroyImmediate(c);
  // Lets the world take the removed components out of its lists. The journal is cleared
  // afterwards, so the check covers the packed lists only.
  e.runFrame();
  j.clear();
  e.runFrame();
  EXPECT_EQ(j, (Journal{"a:update", "b:update", "a:late", "b:late", "a:gui", "b:gui"}));
}

TEST_F(WorldTest, FindsFollowCreationOrderAndSkipInactive) {
  auto& a = w().createObject("A");
  auto& b = w().createObject("B");
  auto& ra = a.addComponent<Recorder>(j, "a");
  auto& rb = b.addComponent<Recorder>(j, "b");
  ra.setEnabled(false);  // disabled components are still found
  EXPECT_EQ(w().findObjectOfType<Recorder>(), &ra);
  a.setActive(false);
  EXPECT_EQ(w().findObjectOfType<Recorder>(), &rb);
  a.setTag("CheckPoint");
  b.setTag("CheckPoint");
  // Both objects carry the tag and a was created first, but a is inactive, so b is the answer.
  EXPECT_EQ(w().findWithTag("CheckPoint"), &b);
  EXPECT_EQ(w().findWithTag("checkpoint"), nullptr);  // exact, case-sensitive
}

// Finds remember each type's components: what is made, removed or packed away since
// the last find must show in the next one, a base type included.
TEST_F(WorldTest, FindsByTypeFollowEveryChangeSinceTheLastFind) {
  std::vector<Recorder*> made;
  for (int i = 0; i < 80; ++i) made.push_back(&w().createObject("R").addComponent<Recorder>(j, "r"));
  auto& fromBase = w().createObject("U").addComponent<UpdateFromBase>();
  fromBase.journal = &j;
  // Fills what the world remembers for both types, so the changes below have to update it rather
  // than start from nothing.
  EXPECT_EQ(w().findAllObjectsOfType<Recorder>().size(), 80u);
  EXPECT_EQ(w().findObjectOfType<UpdatingBase>(), &fromBase);
  for (int i = 0; i < 60; ++i) w().destroyImmediate(made[static_cast<size_t>(i)]->object());
  // Asked before any frame runs, so removed components must be passed over while the lists still
  // have to be packed.
  EXPECT_EQ(w().findObjectOfType<Recorder>(), made[60]);
  e.runFrame();  // frees and packs the lists
  auto& late = w().createObject("Late").addComponent<Recorder>(j, "late");
  made[61]->object().setActive(false);
  const std::vector<Recorder*> found = w().findObjectsOfType<Recorder>();
  // Of the 80, the last 20 remain. The new one makes 21, and the inactive made[61] is left out
  // here, which gives 20.
  ASSERT_EQ(found.size(), 20u);
  EXPECT_EQ(found.front(), made[60]);
  EXPECT_EQ(found[1], made[62]);
  EXPECT_EQ(found.back(), &late);
  // This find includes inactive objects, hence one more than above.
  EXPECT_EQ(w().findAllObjectsOfType<Recorder>().size(), 21u);
  EXPECT_EQ(w().findObjectOfType<UpdatingBase>(), &fromBase);
}

TEST_F(WorldTest, FindsByTagFollowEveryChangeSinceTheLastFind) {
  std::vector<SceneObject*> gates;
  for (int i = 0; i < 80; ++i) {
    gates.push_back(&w().createObject("Gate"));
    gates.back()->setTag("CheckPoint");
  }
  EXPECT_EQ(w().findWithTag("CheckPoint"), gates[0]);
  // Changing the tag must take the object out of one lookup and put it into the other, after the
  // old tag has already been searched.
  gates[0]->setTag("Passed");
  EXPECT_EQ(w().findWithTag("CheckPoint"), gates[1]);
  EXPECT_EQ(w().findWithTag("Passed"), gates[0]);
  gates[1]->setActive(false);
  EXPECT_EQ(w().findWithTag("CheckPoint"), gates[2]);
  for (int i = 0; i < 79; ++i) w().destroyImmediate(*gates[static_cast<size_t>(i)]);
  e.runFrame();  // frees and packs the lists
  EXPECT_EQ(w().findWithTag("CheckPoint"), gates[79]);
  w().destroyImmediate(*gates[79]);
  EXPECT_EQ(w().findWithTag("CheckPoint"), nullptr);
  auto& late = w().createObject("Finish");
  // The object is named Finish but has no such tag yet. The failed search must not be remembered
  // once the tag is set below.
  EXPECT_EQ(w().findWithTag("Finish"), nullptr);
  late.setTag("Finish");
  EXPECT_EQ(w().findWithTag("Finish"), &late);
}

TEST_F(WorldTest, FindByPathResolvesDuplicates) {
  auto& menu = w().createObject("Menu");
  auto& dialog = w().createObject("Dialog");
  auto& b1 = w().createObject("OkButton", &menu);
  auto& b2 = w().createObject("OkButton", &dialog);
  // A bare name gives the match created first.
  EXPECT_EQ(w().find("OkButton"), &b1);
  // The parent's name picks the second button, which the bare name would not reach. A path whose
  // parent does not exist finds nothing, even though the last name does.
  EXPECT_EQ(w().find("Dialog/OkButton"), &b2);
  EXPECT_EQ(w().findAll("OkButton").size(), 2u);
  EXPECT_EQ(w().find("Nope/OkButton"), nullptr);
}

TEST_F(WorldTest, TemplateCopiesAreFreshTreesWithCallsRunOnReturn) {
  // Builds the tree anew for every copy, so nothing is shared between copies except the journal
  // they write to.
  engine::Template dialog{"Dialog", [&](Engine& en, SceneObject* parent) -> SceneObject& {
                            auto& root = en.world().createObject("Dialog", parent);
                            root.addComponent<Recorder>(j, "d");
                            en.world().createObject("Text", &root);
                            return root;
                          }};
  SceneObject* one = w().instantiate(dialog);
  // The created and enabled calls have been made before instantiate returns, so the caller gets a
  // started tree.
  EXPECT_EQ(j, (Journal{"d:created", "d:enabled"}));
  SceneObject* two = w().instantiate(dialog);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_NE(one, two);
  // One child each: the second run of the builder did not add to the first tree.
  EXPECT_EQ(two->childCount(), 1u);
}

TEST_F(WorldTest, IdsAreUniqueAndEmptyObjectsHaveDefaults) {
  auto& a = w().createObject();
  auto& b = w().createObject();
  EXPECT_EQ(a.name(), "Object");
  EXPECT_TRUE(a.activeSelf());
  EXPECT_EQ(a.transform().position(), engine::Vec3(0, 0, 0));
  EXPECT_NE(a.id(), b.id());
  auto& r = a.addComponent<Recorder>(j, "a");
  // Objects and components share one range of ids, so an id alone identifies either.
  EXPECT_NE(r.id(), a.id());
  EXPECT_NE(r.id(), b.id());
}

TEST_F(WorldTest, PauseCallsOnlyOnChangeAndFirstIsPause) {
  auto& o = w().createObject("A");
  o.addComponent<Recorder>(j, "a").recordFrames = false;
  e.runFrame();
  j.clear();
  // The app starts unpaused, so this changes nothing and must not make a resumed call.
  e.app().setPaused(false);
  e.runFrame();
  EXPECT_TRUE(j.empty());
  e.app().setPaused(true);
  e.runFrame();
  // A second frame in the paused state must not repeat the paused call.
  e.runFrame();
  e.app().setPaused(false);
  e.runFrame();
  EXPECT_EQ(j, (Journal{"a:paused", "a:resumed"}));
}

TEST_F(WorldTest, QuitRemovesPersistentObjectsToo) {
  auto& keep = w().createObject("Keep");
  // Protects the object from scene changes, but not from quitting.
  w().keepAcrossScenes(keep);
  keep.addComponent<Recorder>(j, "k").recordFrames = false;
  e.app().quit();
  // The frame after quit() returns false and does the teardown, so the world is empty when it
  // returns and the removed call is the last entry.
  EXPECT_FALSE(e.runFrame());
  EXPECT_TRUE(e.quitDone());
  EXPECT_EQ(w().objectCount(), 0u);
  EXPECT_EQ(j.back(), "k:removed");
}

}  // namespace
