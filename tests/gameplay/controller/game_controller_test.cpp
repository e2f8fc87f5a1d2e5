/*
 * Starts game levels in a small test scene and checks what the level controller then shows, plays,
 * pays and stores. The tests follow one path: build() makes the scene, then stored keys and
 * controller fields are set, then setUp() starts the level from them, so inputs must be in place
 * before setUp(). After that a test calls the outcome methods or lets time run with runSeconds()
 * and runFrames(), which is when delayed screens, countdowns and removals take effect. Cases that
 * differ just in their numbers share one parameterised body. The outcome tests guard one central
 * rule: a run ends once, and later calls change nothing.
 */
#include "gameplay/controller/game_controller.h"

#include <cctype>
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "ads/ads_handler.h"
#include "platform/core/value_text.h"
#include "platform/vehicle/vehicle_builder.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_controls.h"
#include "state/pref_keys.h"
#include "support/level_scene.h"

namespace offroad {
namespace {

using Outcome = GameController::Outcome;

class GameControllerTest : public testing::LevelSceneTest {
 protected:
  // Compares each axis within 1e-4. The ASSERT leaves this helper alone on a null object, which
  // avoids the dereference below; the calling test goes on, so a caller that uses the object
  // afterwards needs its own check.
  void expectAt(const engine::SceneObject* o, engine::Vec3 p) {
    ASSERT_NE(o, nullptr);
    engine::Vec3 at = o->transform().position();
    EXPECT_NEAR(at.x, p.x, 1e-4);
    EXPECT_NEAR(at.y, p.y, 1e-4);
    EXPECT_NEAR(at.z, p.z, 1e-4);
  }
  // Counts the roots whose own activeSelf() flag is set. The entries must not be null. Tests pair
  // the count with an index check: the count shows that no second root is on, the index shows that
  // the right one is.
  int activeRoots(const std::vector<engine::SceneObject*>& roots) {
    int n = 0;
    for (auto* r : roots) n += r->activeSelf() ? 1 : 0;
    return n;
  }
  // Every stored key of the game, as text, to show that nothing was written.
  std::map<std::string, std::string> storedKeys() {
    // Absent keys are left out instead of being given a default, so comparing two of these maps
    // catches a newly created or deleted key as well as a changed value.
    std::map<std::string, std::string> out;
    for (const auto& row : prefKeyTable())
      if (auto v = prefs().value(row.name))
        out[std::string(row.name)] = std::visit([](const auto& x) { return engine::toText(x); }, *v);
    return out;
  }
};

// One stored choice and the set-up expected from it. storedLevel goes into the store under
// levelKey, while level is what the controller should end up with; the two differ where the
// environment is not one of the known ones, as in environment 7 with 2 stored and 0 expected.
struct EnvironmentCase {
  int environment;
  const char* levelKey;
  int storedLevel;
  int level;    // expected level number
  int rootSet;  // 0 level roots, 2 terrain roots, -1 none
  engine::Vec3 pose;
};

class GameControllerEnvironment : public GameControllerTest, public ::testing::WithParamInterface<EnvironmentCase> {};

// Drives set-up from two stored numbers, the environment and the level kept under that
// environment's own key, and checks that pose, content, objective and countdown all agree on the
// same level.
TEST_P(GameControllerEnvironment, SetUpPicksPoseAndContentByEnvironment) {
  const EnvironmentCase& c = GetParam();
  build();
  prefs().setInt("EnvironmentType", c.environment);
  prefs().setInt(c.levelKey, c.storedLevel);
  setUp();
  EXPECT_EQ(controller->currentLevelNo, c.level);
  expectAt(vehicle(), c.pose);
  EXPECT_EQ(vehicle()->tag(), "PlayerCar");
  // At most one of the two sets has a root switched on. For rootSet 0 the counts are 1 and 0, for
  // rootSet 2 they are 0 and 1, and for -1 both are 0.
  EXPECT_EQ(activeRoots(levelRoots), c.rootSet == 0 ? 1 : 0);
  EXPECT_EQ(activeRoots(terrainRoots), c.rootSet == 2 ? 1 : 0);
  if (c.rootSet == 0) {
    EXPECT_TRUE(levelRoots[static_cast<size_t>(c.level)]->activeSelf());
  }
  if (c.rootSet == 2) {
    EXPECT_TRUE(terrainRoots[static_cast<size_t>(c.level)]->activeSelf());
  }
  EXPECT_EQ(objectiveText->text, "Objective " + std::to_string(c.level));
  EXPECT_TRUE(timer->isRunning);
  // The test runs no time after setUp(), so the countdown must still hold the level's full time
  // here.
  EXPECT_FLOAT_EQ(timer->CurrentTime, controller->levelInfo[static_cast<size_t>(c.level)].levelTime);
  // A level without a camera tour opens on its objective at once.
  EXPECT_TRUE(controller->objectiveScreen.get()->activeSelf());
  EXPECT_FALSE(controller->LevelEndScene.get()->activeSelf());
  EXPECT_FLOAT_EQ(engine().time().timeScale(), 1);
}

// The poses are computed while the suite is being registered, before a fixture object exists,
// which is why the pose helpers have to be static. The stored levels are mostly nonzero so that
// falling back to level 0 by mistake would show.
INSTANTIATE_TEST_SUITE_P(
    Environments, GameControllerEnvironment,
    ::testing::Values(EnvironmentCase{0, "SelectedLevel", 1, 1, 0, GameControllerTest::levelPose(1)},
                      // environment 1 shares environment 0's content and poses
                      EnvironmentCase{1, "SelectedLevelNew", 2, 2, 0, GameControllerTest::levelPose(2)},
                      EnvironmentCase{2, "SelectedLevelNew2", 1, 1, 2, GameControllerTest::terrainPose(1)},
                      // no key set: level 0 at its own record's pose, no content root
                      EnvironmentCase{7, "SelectedLevel", 2, 0, -1, GameControllerTest::recordPose(0)},
                      EnvironmentCase{-1, "SelectedLevel", 2, 0, -1, GameControllerTest::recordPose(0)}));

// A number stored under key that lies outside the list it indexes, either the levels or the
// vehicles.
struct StoredNumberCase {
  const char* key;
  int32_t stored;
};

class GameControllerStoredNumber : public GameControllerTest, public ::testing::WithParamInterface<StoredNumberCase> {};

// A bad index makes the run use entry 0 but leaves the stored number alone. Level and vehicle are
// both checked in each case, so a bad vehicle number must not disturb the level, nor the other way
// round.
TEST_P(GameControllerStoredNumber, OutsideItsListFallsBackWithoutRewritingTheStore) {
  const StoredNumberCase& c = GetParam();
  build();
  prefs().setInt(c.key, c.stored);
  setUp();
  EXPECT_EQ(controller->currentLevelNo, 0);
  ASSERT_NE(vehicle(), nullptr);
  EXPECT_EQ(vehicle()->name(), "Vehicle0");
  expectAt(vehicle(), levelPose(0));
  EXPECT_TRUE(levelRoots[0]->activeSelf());
  // The default 12345 is not among the stored cases, so a deleted key would fail here instead of
  // passing as unchanged.
  EXPECT_EQ(prefs().getInt(c.key, 12345), c.stored);
  // Looks for the bad number's digits inside warning texts and wants exactly one hit: the fallback
  // has to be reported, and reported once for the whole set-up. Entries at other log levels are
  // not counted.
  size_t warnings = 0;
  for (const auto& entry : logs().entries())
    if (entry.level == engine::LogLevel::Warning && entry.text.find(std::to_string(c.stored)) != std::string::npos)
      ++warnings;
  EXPECT_EQ(warnings, 1u);
}

// Covers both edges of each list. With three levels the valid numbers are 0 to 2, so 3 is the
// first one past the end; with two vehicles it is 2. The largest 32-bit value and the negatives
// check that the range test handles extremes and sign.
INSTANTIATE_TEST_SUITE_P(OutOfRange, GameControllerStoredNumber,
                         ::testing::Values(StoredNumberCase{"SelectedLevel", 3}, StoredNumberCase{"SelectedLevel", -1},
                                           StoredNumberCase{"SelectedLevel", 2147483647},
                                           StoredNumberCase{"SelectedVehicle", 2},
                                           StoredNumberCase{"SelectedVehicle", -5}));

// Stores index 1 because 0 is also the fallback and would prove nothing. The log line is matched
// word for word, so rewording it in the controller means changing it here too.
TEST_F(GameControllerTest, ChosenVehicleIsBuiltFromItsTemplate) {
  build();
  prefs().setInt("SelectedVehicle", 1);
  setUp();
  ASSERT_NE(vehicle(), nullptr);
  EXPECT_EQ(vehicle()->name(), "Vehicle1");
  EXPECT_TRUE(logs().contains("It's not free mode with second check!Now activate the vehicle with index of =>1"));
}

// Both lists are emptied after build() and before setUp(), so set-up has neither a template nor a
// level record to read. It must report the missing template and carry on.
TEST_F(GameControllerTest, NoTemplatesMeansNoVehicleAndNoCrash) {
  build();
  controller->vehicleArray.clear();
  controller->levelInfo.clear();
  setUp();
  runSeconds(1);
  EXPECT_EQ(vehicle(), nullptr);
  EXPECT_TRUE(logs().contains("GameController: no vehicle template 0"));
  // Completion has to work without a vehicle or a level record. Two seconds are enough to pass the
  // 1.5 s delay before the screen.
  controller->LevelCompleted();
  runSeconds(2);
  EXPECT_TRUE(completeScreen->activeSelf());
}

// An environment number and the place where a free drive starts in it.
struct FreeModeCase {
  int environment;
  engine::Vec3 pose;
};

class GameControllerFreeMode : public GameControllerTest, public ::testing::WithParamInterface<FreeModeCase> {};

// Free mode takes its start pose from the environment but leaves out what belongs to a level:
// content roots, countdown and objective text. The vehicle's canvas must still be shown, since the
// player drives at once.
TEST_P(GameControllerFreeMode, DrivesFromItsPoseWithoutContentOrCountdown) {
  const FreeModeCase& c = GetParam();
  build();
  prefs().setInt("FreeMode", 1);
  prefs().setInt("EnvironmentType", c.environment);
  setUp();
  EXPECT_TRUE(controller->isFreeMode);
  expectAt(vehicle(), c.pose);
  // Counts cannot be negative, so a sum of 0 means that both sets are fully off.
  EXPECT_EQ(activeRoots(levelRoots) + activeRoots(terrainRoots), 0);
  EXPECT_FALSE(timer->isRunning);
  EXPECT_EQ(objectiveText->text, "");
  EXPECT_TRUE(vehicleCanvas->activeSelf());
}

// Environments 0 to 2 each have a free pose. Number 3 is the first without one and shows that the
// vehicle is then left where it was built, not moved to some default.
INSTANTIATE_TEST_SUITE_P(Environments, GameControllerFreeMode,
                         ::testing::Values(FreeModeCase{0, GameControllerTest::freePose(0)},
                                           FreeModeCase{1, GameControllerTest::freePose(1)},
                                           FreeModeCase{2, GameControllerTest::freePose(2)},
                                           // no free pose: the vehicle stays where its template put it
                                           FreeModeCase{3, GameControllerTest::templatePose()}));

// The stored number is compared with 1 and not treated as a yes or no flag: 2 starts an ordinary
// level with its countdown running.
TEST_F(GameControllerTest, OnlyFreeModeOneMeansFreeMode) {
  build();
  prefs().setInt("FreeMode", 2);
  setUp();
  EXPECT_FALSE(controller->isFreeMode);
  EXPECT_TRUE(timer->isRunning);
}

// A level that starts on foot splits set-up in two. setUp() shows the character with its own
// canvas and camera, while placing the vehicle, showing the content and starting the countdown
// wait until initLevel() is called.
TEST_F(GameControllerTest, OnFootLevelWaitsForTheGetInSwitch) {
  build();
  controller->levelInfo[0].IsCharStartheGame = true;
  prefs().setInt("CarControls", 1);
  // Sets the two control sets opposite to what the stored style 1 would give, which is steering
  // shown and arrows hidden. If set-up applied the style in this mode, the two checks further down
  // would fail.
  steering->setActive(false);
  arrows->setActive(true);
  setUp();
  EXPECT_TRUE(character->activeSelf());
  expectAt(character, characterPose());
  EXPECT_NEAR(character->transform().eulerAngles().y, 45, 1e-3);
  EXPECT_TRUE(characterCanvas->activeSelf());
  EXPECT_TRUE(controller->PlayerCamera.get()->activeSelf());
  EXPECT_FALSE(vehicleCanvas->activeSelf());
  EXPECT_FALSE(controller->VehicleCameraObject.get()->activeSelf());
  // The vehicle stays where its template put it; no content, no countdown yet.
  expectAt(vehicle(), templatePose());
  EXPECT_EQ(activeRoots(levelRoots), 0);
  EXPECT_FALSE(timer->isRunning);
  // Neither control set is switched.
  EXPECT_FALSE(steering->activeSelf());
  EXPECT_TRUE(arrows->activeSelf());
  // The switch itself builds the level later.
  controller->initLevel(vehicle());
  // The pose changes from the template's to level 0's, and the countdown starts with the same
  // call. That shows initLevel() does the work that was held back above.
  expectAt(vehicle(), levelPose(0));
  EXPECT_TRUE(timer->isRunning);
}

// stored is the control style before set-up and written is what the key holds afterwards. They
// differ for out-of-range styles: 7 and -1 both become 1.
struct ControlCase {
  int32_t stored;
  bool steeringShown;
  int32_t written;
};

class GameControllerControls : public GameControllerTest, public ::testing::WithParamInterface<ControlCase> {};

// Just the value 0 gives the arrows; each other value tried gives the steering wheel and is
// written back as 1. Unlike the level and vehicle numbers, which stay as stored, this key is
// corrected in the store.
TEST_P(GameControllerControls, StoredControlStyleShowsOneControlSet) {
  const ControlCase& c = GetParam();
  build();
  prefs().setInt("CarControls", c.stored);
  setUp();
  EXPECT_EQ(steering->activeSelf(), c.steeringShown);
  EXPECT_EQ(arrows->activeSelf(), !c.steeringShown);
  EXPECT_EQ(prefs().getInt("CarControls"), c.written);
  // This flag is static, so it is not part of the scene and can carry a value over from an earlier
  // test. Set-up has to assign it in both directions, not just switch it on.
  EXPECT_EQ(engine::VehicleControls::useSteeringWheel, c.steeringShown);
  // A choice made now waits for the next set-up.
  controller->SelectCarControls(c.steeringShown ? 0 : 1);
  EXPECT_EQ(steering->activeSelf(), c.steeringShown);
}

INSTANTIATE_TEST_SUITE_P(Styles, GameControllerControls,
                         ::testing::Values(ControlCase{0, false, 0}, ControlCase{1, true, 1}, ControlCase{7, true, 1},
                                           ControlCase{-1, true, 1}));

// Set-up turns the camera's object off and schedules its return. The two samples at 0.45 s and
// 0.55 s bracket the half second, leaving a small margin for frame length on each side.
TEST_F(GameControllerTest, CameraObjectIsSwitchedOffForHalfASecond) {
  build();
  engine::SceneObject& cameraObject = makeObject("ChaseCamera");
  controller->vehicleCamera = &cameraObject.addComponent<engine::Text>();  // any component on the camera object
  setUp();
  EXPECT_TRUE(logs().contains("check if the camera is not activated!"));
  EXPECT_FALSE(cameraObject.activeSelf());
  runSeconds(0.45);
  EXPECT_FALSE(cameraObject.activeSelf());
  runSeconds(0.1);
  EXPECT_TRUE(cameraObject.activeSelf());
}

// Completion happens in two steps. Coins and the unlock are stored inside the call itself, so
// leaving early cannot lose them; the screen, the slowed time and the vehicle's removal come with
// a second call 1.5 s later.
TEST_F(GameControllerTest, CompletionPaysThenShowsItsScreenAfterOneAndAHalfSeconds) {
  build();
  prefs().setInt("TotalCoins", 100);
  prefs().setInt("TotalLevels", 10);
  setUp();
  // A Ref turns false once its object is destroyed, so it can be tested after the removal, when a
  // plain pointer would dangle.
  engine::Ref<engine::SceneObject> car = vehicle();
  controller->LevelCompleted();
  // 100 coins plus the 250 paid for a finish make 350. The unlock count was not stored, so it
  // starts from 0 and finishing level 0 raises it to 1.
  EXPECT_EQ(prefs().getInt("TotalCoins"), 350);
  EXPECT_EQ(prefs().getInt("UnlockedLevelsCount"), 1);
  EXPECT_EQ(controller->outcome(), Outcome::Completed);
  runSeconds(1.4);
  EXPECT_FALSE(completeScreen->activeSelf());
  EXPECT_TRUE(car);
  // Brings the total to 1.6 s, just past the delay; the check at 1.4 s showed that the screen was
  // not early.
  runSeconds(0.2);
  EXPECT_TRUE(completeScreen->activeSelf());
  EXPECT_FALSE(failedScreen->activeSelf());
  EXPECT_FALSE(controller->VehicleCameraObject.get()->activeSelf());
  EXPECT_FLOAT_EQ(engine().time().timeScale(), 0.01f);
  runFrames(1);
  EXPECT_FALSE(car);  // removed at the end of the frame
}

// The starting store for one finish and the unlock count expected from it. An empty optional
// leaves its key unset, which is a different case from storing 0.
struct UnlockCase {
  const char* what;
  int environment;
  std::optional<int32_t> unlocked;
  std::optional<int32_t> total;
  int32_t level;
  std::optional<int32_t> expected;  // none: the key stays absent
};

class GameControllerUnlock : public GameControllerTest, public ::testing::WithParamInterface<UnlockCase> {};

// Looks at the reward and the unlock count alone. The 250 coins are due in each case, even when no
// further level opens or the environment is unknown.
TEST_P(GameControllerUnlock, CompletionPaysAndUnlocksAtTheEdges) {
  const UnlockCase& c = GetParam();
  const char* unlockedKeys[] = {"UnlockedLevelsCount", "UnlockedLevelsCountNew", "UnlockedLevelsTerrainCountNew"};
  const char* totalKeys[] = {"TotalLevels", "TotalLevelsNew", "TotalTerrainLevelsNew"};
  // Guards the array lookups against an environment outside 0 to 2. Such a case borrows
  // environment 0's key names, so the test can show that the controller did not fall back to
  // writing those.
  const bool known = c.environment >= 0 && c.environment <= 2;
  const char* uKey = known ? unlockedKeys[c.environment] : "UnlockedLevelsCount";
  const char* tKey = known ? totalKeys[c.environment] : "TotalLevels";
  build();
  prefs().setInt("EnvironmentType", c.environment);
  prefs().setInt("TotalCoins", 40);
  if (c.unlocked) prefs().setInt(uKey, *c.unlocked);
  if (c.total) prefs().setInt(tKey, *c.total);
  setUp();
  controller->currentLevelNo = c.level;  // the fixture has three levels; the rule needs any number
  controller->LevelCompleted();
  EXPECT_EQ(prefs().getInt("TotalCoins"), 290);
  if (c.expected) {
    // The default -99 tells a stored 0 from an absent key. The case without a level count expects
    // 0, so there the key must really have been written.
    EXPECT_EQ(prefs().getInt(uKey, -99), *c.expected);
  } else {
    EXPECT_FALSE(prefs().hasKey(uKey));
  }
}

// In these rows the count rises by one when the finished level's number equals the count and the
// count is below the total. With 5 open of 10, finishing level 5 gives 6 and replaying level 2
// leaves 5. At 9 of 10, level 9 gives 10, and at 10 of 10 it stays. A missing total acts as 0, so
// nothing opens.
INSTANTIATE_TEST_SUITE_P(
    Edges, GameControllerUnlock,
    ::testing::Values(UnlockCase{"fresh store, first level", 0, std::nullopt, 10, 0, 1},
                      UnlockCase{"highest unlocked level", 0, 5, 10, 5, 6},
                      UnlockCase{"earlier level replayed", 0, 5, 10, 2, 5},
                      UnlockCase{"last level opens the count", 0, 9, 10, 9, 10},
                      UnlockCase{"all open already", 0, 10, 10, 10, 10},
                      UnlockCase{"no level count stored", 0, std::nullopt, std::nullopt, 0, 0},
                      UnlockCase{"environment 1 keys", 1, 2, 10, 2, 3},
                      UnlockCase{"environment 2 keys", 2, 0, 10, 0, 1},
                      UnlockCase{"no environment key set", 5, std::nullopt, 10, 0, std::nullopt}),
    [](const ::testing::TestParamInfo<UnlockCase>& info) {
      // Test names may hold just letters, digits and underscores, and must differ within the
      // suite. The description "fresh store, first level" becomes fresh_store__first_level. The
      // cast is needed because isalnum is undefined for negative char values.
      std::string name = info.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// Failing has no delay: screen and slowed time are there as soon as the call returns, and the
// vehicle is gone one frame later.
TEST_F(GameControllerTest, FailureShowsItsScreenAtOnceAndWritesNothing) {
  build();
  prefs().setInt("TotalCoins", 100);
  prefs().setInt("TotalLevels", 10);
  setUp();
  engine::Ref<engine::SceneObject> car = vehicle();
  // Taken after setUp(), because set-up may write keys itself, such as a corrected control style.
  // What is compared is the effect of failing alone.
  auto before = storedKeys();
  controller->levelFailed();
  EXPECT_TRUE(failedScreen->activeSelf());
  EXPECT_FALSE(completeScreen->activeSelf());
  EXPECT_FLOAT_EQ(engine().time().timeScale(), 0.01f);
  EXPECT_TRUE(controller->VehicleCameraObject.get()->activeSelf());  // left as it was
  runFrames(1);
  EXPECT_FALSE(car);
  EXPECT_EQ(storedKeys(), before);
}

// A level run has one outcome: whichever comes first is paid and shown; later ones
// (a time-out after the finish, a hazard after a fail, a second finish) change nothing.
// Leaving for another scene (restart, next level, home) closes the run without one: what
// comes after it behind the loading bar neither pays, shows nor slows the game.
struct SecondOutcomeCase {
  const char* what;
  // "complete", "fail", "screen" (the end scenes' direct call), "leave" (the in-level
  // interface reloading or changing the scene)
  std::vector<const char*> calls;
  // The outcome expected at the end, followed by what the player got. coinsPaid can be read
  // straight from the coin total because this test stores no coins beforehand.
  Outcome outcome;
  int32_t coinsPaid;
  bool completeShown;
  bool failedShown;
  bool slowed = true;  // the time scale went down to 0.01
};

class GameControllerSecondOutcome : public GameControllerTest,
                                    public ::testing::WithParamInterface<SecondOutcomeCase> {};

// Makes the calls in order, half a second apart, then waits long enough for any delayed screen to
// appear before looking at the result.
TEST_P(GameControllerSecondOutcome, FirstOutcomeWins) {
  const SecondOutcomeCase& c = GetParam();
  build();
  prefs().setInt("TotalLevels", 10);
  setUp();
  for (const char* call : c.calls) {
    std::string what = call;
    if (what == "complete") controller->LevelCompleted();
    if (what == "fail") controller->levelFailed();
    if (what == "screen") controller->LevelCompletedScreen();
    if (what == "leave") controller->leaveLevel();
    // Half a second is shorter than the 1.5 s delay of the completion screen, so a call that
    // follows "complete" arrives while that screen is still pending.
    runSeconds(0.5);
  }
  runSeconds(3);
  EXPECT_FLOAT_EQ(engine().time().timeScale(), c.slowed ? 0.01f : 1.0f);
  EXPECT_EQ(controller->outcome(), c.outcome);
  EXPECT_EQ(prefs().getInt("TotalCoins"), c.coinsPaid);
  EXPECT_EQ(completeScreen->activeSelf(), c.completeShown);
  EXPECT_EQ(failedScreen->activeSelf(), c.failedShown);
  EXPECT_LE(prefs().getInt("UnlockedLevelsCount"), 1);
}

// The direct screen call sets the outcome to Completed but pays nothing, hence 0 coins in
// EndSceneThenFail. Leaving first yields Left, with no screen and normal speed. In
// CompleteThenLeave the outcome stays Completed with its 250 coins, although the screen does not
// appear.
INSTANTIATE_TEST_SUITE_P(
    Sequences, GameControllerSecondOutcome,
    ::testing::Values(SecondOutcomeCase{"CompleteThenFail", {"complete", "fail"}, Outcome::Completed, 250, true, false},
                      SecondOutcomeCase{"FailThenComplete", {"fail", "complete"}, Outcome::Failed, 0, false, true},
                      SecondOutcomeCase{"CompleteTwice", {"complete", "complete"}, Outcome::Completed, 250, true, false},
                      SecondOutcomeCase{"FailTwice", {"fail", "fail"}, Outcome::Failed, 0, false, true},
                      SecondOutcomeCase{"EndSceneThenFail", {"screen", "fail"}, Outcome::Completed, 0, true, false},
                      SecondOutcomeCase{"CompleteThenEndScene", {"complete", "screen"}, Outcome::Completed, 250, true,
                                        false},
                      SecondOutcomeCase{"FailThenEndScene", {"fail", "screen"}, Outcome::Failed, 0, false, true},
                      SecondOutcomeCase{"LeaveThenComplete", {"leave", "complete"}, Outcome::Left, 0, false, false, false},
                      SecondOutcomeCase{"LeaveThenFail", {"leave", "fail"}, Outcome::Left, 0, false, false, false},
                      SecondOutcomeCase{"LeaveThenEndScene", {"leave", "screen"}, Outcome::Left, 0, false, false, false},
                      // Paid at the finish; the screen still pending is dropped.
                      SecondOutcomeCase{"CompleteThenLeave", {"complete", "leave"}, Outcome::Completed, 250, false,
                                        false, false}),
    [](const ::testing::TestParamInfo<SecondOutcomeCase>& info) { return std::string(info.param.what); });

// Two calls for the same screen are pending at once, one due at 1.5 s from the completion and one
// at 1.0 s from the line below. The earlier one shows the screen and the later one must leave it
// as it is.
TEST_F(GameControllerTest, CompletedScreenIsShownOnceWhenScheduledTwice) {
  build();
  setUp();
  controller->LevelCompleted();
  controller->invoke(ENGINE_OP(GameController::LevelCompletedScreen), 1.0);  // an end scene
  runSeconds(1.1);
  ASSERT_TRUE(completeScreen->activeSelf());
  runSeconds(60);  // the first screen slowed time to 0.01: the 1.5 s call comes 50 s later
  ASSERT_TRUE(completeScreen->activeSelf());
  // Wanting exactly one message proves that the late call did run and was turned away. The screen
  // check alone would also pass if that call had not yet arrived.
  EXPECT_EQ(logs().count("the completion screen stays hidden"), 1u);
}

// The finish comes at 3 s of a five-second countdown and the screen at 4.5 s, so about half a
// second of game time is left. At a time scale of 0.01 that takes around 50 more seconds to run
// out.
TEST_F(GameControllerTest, CountdownRunningOutAfterTheFinishDoesNotFail) {
  build({5, 5, 5});
  setUp();
  runSeconds(3);
  controller->LevelCompleted();
  runSeconds(2);  // the completion screen slows time to 0.01; the countdown crawls on
  ASSERT_TRUE(completeScreen->activeSelf());
  // Steps until the countdown's repeating call has ended. The limit of 400 keeps a countdown that
  // does not stop from hanging the test, and the log check after it confirms that time really ran
  // out.
  for (int i = 0; i < 400 && timer->isInvoking("TimerTickMS"); ++i) runSeconds(1);
  EXPECT_TRUE(logs().contains("Time's Up"));
  EXPECT_FALSE(failedScreen->activeSelf());
  EXPECT_EQ(controller->outcome(), Outcome::Completed);
}

// In free mode a stopwatch opens the ad countdown each 60 s of real time. The samples at 59.5 s
// and 60.5 s bracket the first one.
TEST_F(GameControllerTest, FreeModeSpacesTheAdCountdownOnRealTime) {
  build();
  engine::SceneObject& policy = makeObject("Ads");
  auto& ads = policy.addComponent<AdsHandler>();
  engine::SceneObject& countdown = makeObject("AdCountdown", false);
  // Starts hidden, so finding it active later means that the controller's stopwatch led to it
  // being opened.
  ads.AdCountdownDialog = &countdown;
  prefs().setInt("FreeMode", 1);
  setUp();
  engine().time().setTimeScale(0.01f);  // a slowed game does not hold the stopwatch back
  runSeconds(59.5);
  EXPECT_EQ(logs().count("Timer finished"), 0u);
  EXPECT_FALSE(countdown.activeSelf());
  runSeconds(1);
  EXPECT_EQ(logs().count("Timer finished"), 1u);
  EXPECT_TRUE(countdown.activeSelf());
  // A pause resets the start: the next one comes 60 s after it.
  runSeconds(30);
  controller->advirtismentTimer.Reset();
  // The reset falls about 90.5 s into the run. Had it no effect, the second countdown would come
  // near 120 s, inside this stretch, and the count would already be 2.
  runSeconds(59.5);
  EXPECT_EQ(logs().count("Timer finished"), 1u);
  runSeconds(1);
  EXPECT_EQ(logs().count("Timer finished"), 2u);
  // Stopped (an interstitial is open): nothing.
  controller->advirtismentTimer.Stop();
  runSeconds(120);
  EXPECT_EQ(logs().count("Timer finished"), 2u);
}

// Runs just past the 60 s at which free mode would have opened its first ad countdown.
TEST_F(GameControllerTest, LevelModeHasNoAdSpacing) {
  build();
  setUp();
  runSeconds(61);
  EXPECT_EQ(logs().count("Timer finished"), 0u);
}

// Each outcome starts its own sound, and an outcome that is ignored must stay silent as well.
TEST_F(GameControllerTest, OutcomesPlayTheirSoundsAndSetUpPicksGameplayMusic) {
  build();
  setUp();
  EXPECT_EQ(sounds->Music.get()->clip()->name(), "drive");
  controller->LevelCompleted();
  // The qualifier is needed because the fixture also has a member called sounds, used two lines
  // up, which hides the function of the same name.
  EXPECT_EQ(GameTest::sounds().startCount("complete"), 1u);
  controller->levelFailed();  // ignored: the level is already completed
  EXPECT_EQ(GameTest::sounds().startCount("fail"), 0u);

  // The outcome of a run is fixed by its first call, so the failure sound can be heard only in a
  // new scene.
  rebuild();
  setUp();
  controller->levelFailed();
  EXPECT_EQ(GameTest::sounds().startCount("fail"), 1u);
}

// Both sounds belong to the scene and can be missing. The last part destroys the checkpoint source
// and expects a log line, matched as the controller spells it, instead of a crash.
TEST_F(GameControllerTest, TimeBonusAndCheckpointPlayTheirSounds) {
  build();
  setUp();
  controller->increasetimeoncheck(5);
  EXPECT_TRUE(timeSound->isPlaying());
  EXPECT_EQ(controller->Audiotoplay.get(), timeSound);
  controller->CheckpointSound();
  EXPECT_TRUE(checkpointSound->isPlaying());
  world().destroyImmediate(*checkpointSound);
  controller->CheckpointSound();
  EXPECT_TRUE(logs().contains("GameController: CheckpointSoud has no sound"));
}

// The level's vehicle drives front-wheel whatever its template says; free mode keeps
// the template's drive type.
TEST_F(GameControllerTest, LevelVehicleDrivesFrontWheelFreeModeKeepsTheTemplates) {
  // Uses rebuild() because two runs share one test and the second needs a new scene and a new
  // controller.
  for (bool freeMode : {false, true}) {
    SCOPED_TRACE(freeMode);
    rebuild();
    // The replacement template asks for all-wheel drive. Front-wheel drive in level mode can then
    // come from set-up alone, and all-wheel drive in free mode shows that the template's choice
    // was kept.
    controller->vehicleArray[0] = engine::Template{"AllWheeler", [](engine::Engine& e, engine::SceneObject* parent)
                                                                      -> engine::SceneObject& {
      engine::SceneObject& o = e.world().createObject("AllWheeler", parent);
      engine::VehicleTuning t;
      t.driveType = engine::DriveType::AllWheel;
      engine::makeVehicle(o, t);
      return o;
    }};
    prefs().setInt("FreeMode", freeMode ? 1 : 0);
    setUp();
    ASSERT_NE(controller->vehicleController(), nullptr);
    EXPECT_EQ(controller->vehicleController()->driveType(),
              freeMode ? engine::DriveType::AllWheel : engine::DriveType::FrontWheel);
  }
}

}  // namespace
}  // namespace offroad
