/*
 * Runs the vehicle selection screen against a real scene, store and log. A fixture builds a garage
 * from a short list of cars; the tests then call its handlers and read back the dialogs, the
 * stored keys and the log lines. The store carries state between steps, so a balance or an earlier
 * purchase must be written before open, as the components read it on becoming active. Loops that
 * open a garage per case destroy it before the next one, because a live garage keeps the shared
 * instance pointer. The loading and ad services outlive the garages, so work pending on them has
 * to be cancelled by hand.
 */
#include "garage/carselection.h"

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/ads_handler.h"
#include "ads/primary_ads.h"
#include "ads/secondary_ads.h"
#include "content/scenes/splash_scene.h"
#include "flow/loadingmanager.h"
#include "garage/vehicle_lock_controller.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/widgets.h"
#include "support/fake_ad_networks.h"
#include "support/game_fixture.h"

namespace offroad {
namespace {

using engine::SceneObject;

// One vehicle of the small garage below.
struct Car {
  // The defaults describe a free, unlocked vehicle, so {} in a test is one that can be selected at
  // once.
  int32_t price = 0;
  bool locked = false;
  // jeepNumer, prefix and id are joined in that order without a separator to form the store key:
  // 2, "V" and 1 give "2V1". Cars left at the defaults share the key "1V0".
  int32_t jeepNumer = 1;
  std::string prefix = "V";
  int32_t id = 0;
};

// A garage with the given vehicles and every object field set, built on demand so a
// test can set the store first. The persistent services are there, as after the splash.
class CarselectionTest : public testing::GameTest {
 protected:
  // The tests dereference loadingmanager::Instance and AdsHandler::Instance unchecked, so the
  // services must exist before a test body runs.
  CarselectionTest() { buildPersistentServices(engine()); }

  // The world owns the returned garage, and the reference dies when its object is destroyed.
  // startIndex is passed on unchecked, so a test can also give one outside the list.
  Carselection& open(const std::vector<Car>& cars, int32_t startIndex = 0) {
    SceneObject& root = world().createObject("Garage");
    // The root stays inactive until every field is set. Activation makes the components read the
    // store and refresh the screen, and done earlier it would find null fields and no vehicles.
    root.setActive(false);
    auto& g = root.addComponent<Carselection>();
    for (size_t i = 0; i < cars.size(); ++i) {
      SceneObject& v = world().createObject("Vehicle" + std::to_string(i), &root);
      auto& lock = v.addComponent<VehicleLockController>();
      lock.price = cars[i].price;
      lock.islocked = cars[i].locked;
      lock.jeepNumer = cars[i].jeepNumer;
      lock.prefix = cars[i].prefix;
      lock.id = cars[i].id;
      // The name counts as well as the pointer: the purchase test looks this child up as
      // "LockIcon".
      lock.LockIcon = &world().createObject("LockIcon", &v);
      g.Vehicles.emplace_back(v);
    }
    g.vehicleIndex = startIndex;
    SceneObject& button = world().createObject("SelectBtn", &root);
    // The badge must be the button's first child, because badge() reads child(0); the caption
    // therefore comes after it.
    world().createObject("Badge", &button);
    g.SelectBtn = &button;
    caption = &world().createObject("Caption", &button).addComponent<engine::Text>();
    g.TotalCoins = &world().createObject("Coins", &root).addComponent<engine::Text>();
    // These five objects start hidden, so a test that finds one active knows the garage showed it.
    for (auto* field : {&g.BlackOut, &g.VehicleLockIcon, &g.AreYouSureDialog, &g.NotEnoughCoinsDialog, &g.AdNotAvailable}) {
      SceneObject& o = world().createObject("Field", &root);
      o.setActive(false);
      *field = &o;
    }
    g.GameSounds = &root;
    root.setActive(true);
    // Work that the components leave to their first frame is done before the test sees the garage.
    runFrames(1);
    return g;
  }

  // Compares level and whole text, so "Vehicle index 1" does not match "Vehicle index 10".
  bool logged(engine::LogLevel level, const std::string& text) {
    for (const auto& e : logs().entries())
      if (e.level == level && e.text == text) return true;
    return false;
  }
  // Adds one for each entry with exactly this text, whatever its level.
  size_t count(const std::string& text) {
    size_t n = 0;
    for (const auto& e : logs().entries()) n += e.text == text;
    return n;
  }
  std::vector<bool> shown(Carselection& g) {
    std::vector<bool> out;
    for (auto& v : g.Vehicles) out.push_back(v.get()->activeSelf());
    return out;
  }
  bool badge(Carselection& g) { return g.SelectBtn.get()->child(0)->activeSelf(); }

  // Points into the garage opened last. It dangles once that garage is destroyed, until the next
  // open sets it again.
  engine::Text* caption = nullptr;
};

// The stored choice 2 is there to be overwritten by the start index 1. Vehicle 1 is locked, so the
// button carries its price of 500 and the badge, and the garage's lock icon is up.
TEST_F(CarselectionTest, OpeningShowsCoinsOverwritesTheStoredChoiceAndShowsOnlyTheStartVehicle) {
  prefs().setInt("TotalCoins", 1234);
  prefs().setInt("SelectedVehicle", 2);
  Carselection& g = open({{}, {500, true}, {}}, 1);
  EXPECT_EQ(g.TotalCoins.get()->text, "1234");
  EXPECT_EQ(prefs().getInt("SelectedVehicle", -1), 1) << "the garage's own start index wins";
  EXPECT_TRUE(logged(engine::LogLevel::Info, "Selected vehicleIndex//////////1"));
  EXPECT_EQ(shown(g), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(caption->text, "500");
  EXPECT_TRUE(badge(g));
  EXPECT_TRUE(g.VehicleLockIcon.get()->activeSelf());
  EXPECT_EQ(Carselection::Instance.get(), &g);
  // The balance shown follows the store every frame (a rewarded video pays that way).
  prefs().setInt("TotalCoins", 1734);
  runFrames(1);
  EXPECT_EQ(g.TotalCoins.get()->text, "1734");
}

// With three vehicles, Next from 2 gives 0 and Previous from 0 gives 2. With one vehicle both stay
// at 0, yet Next still counts as a wrap and logs its line.
TEST_F(CarselectionTest, BrowsingWrapsBothWaysAndLogsOnlyTheWrapToTheFirst) {
  struct Case {
    const char* what;
    int vehicles;
    int32_t start;
    bool next;
    int32_t expected;
    bool wrapLog;
  };
  const Case cases[] = {
      {"one vehicle, next", 1, 0, true, 0, true},   {"one vehicle, previous", 1, 0, false, 0, false},
      {"last to first", 3, 2, true, 0, true},       {"first to last", 3, 0, false, 2, false},
      {"forward", 3, 0, true, 1, false},            {"back", 3, 2, false, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Carselection& g = open(std::vector<Car>(static_cast<size_t>(c.vehicles)), c.start);
    const size_t refreshes = count("Inside reset buusssss check " + std::to_string(c.expected));
    // Clearing drops whatever the opening logged, so the exact count of 1 below belongs to the
    // single step. The count taken before it only fills out the failure message.
    logs().clear();
    c.next ? g.NextVehicle() : g.PrevVehicle();
    EXPECT_EQ(g.vehicleIndex, c.expected);
    EXPECT_EQ(logged(engine::LogLevel::Error, "Seleced vehicle index is ......0"), c.wrapLog);
    EXPECT_EQ(count("Inside reset buusssss check " + std::to_string(c.expected)), 1u) << refreshes;
    EXPECT_TRUE(g.Vehicles[static_cast<size_t>(c.expected)].get()->activeSelf());
    world().destroyImmediate(g.object());
  }
}

// Opening still writes the outside index to the store. After that, select, purchase and Yes must
// open no dialog, start no loading screen and leave the stored index alone.
TEST_F(CarselectionTest, AStartIndexPastTheListIsLoggedAndSkippedEverywhere) {
  struct Case {
    int32_t start;
    int32_t afterNext;  // Next and Previous tolerate such an index, as designed
    int32_t afterPrev;
  };
  // 3 and -1 lie just past either end of three vehicles. A step back into the list is taken (3 to
  // 2, -1 to 0), while a step further out leaves the index where it was.
  for (const Case c : {Case{3, 3, 2}, Case{-1, 0, -1}}) {
    SCOPED_TRACE(c.start);
    logs().clear();
    Carselection& g = open({{}, {500, true}, {}}, c.start);
    EXPECT_EQ(shown(g), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(logged(engine::LogLevel::Error, "Carselection: vehicle " + std::to_string(c.start) +
                                                    " is outside the 3 vehicles; the select button refresh skipped"));
    g.SelectBtnClick();
    g.PurchaseHandler(c.start);
    g.YesClick();
    EXPECT_FALSE(g.AreYouSureDialog.get()->activeSelf());
    EXPECT_FALSE(g.NotEnoughCoinsDialog.get()->activeSelf());
    EXPECT_FALSE(loadingmanager::Instance.get()->loadingScreen.get()->activeSelf()) << "nothing to select, nowhere to go";
    EXPECT_EQ(prefs().getInt("SelectedVehicle", -9), c.start) << "only the opening wrote it";
    g.NextVehicle();
    EXPECT_EQ(g.vehicleIndex, c.afterNext);
    // Next may have moved the index, so it is put back to give Previous the same starting point.
    g.vehicleIndex = c.start;
    g.PrevVehicle();
    EXPECT_EQ(g.vehicleIndex, c.afterPrev);
    world().destroyImmediate(g.object());
  }
}

// The price is 500, so 500 coins bring up the confirmation and 499 the dialog about missing coins.
TEST_F(CarselectionTest, ABalanceEqualToThePriceMayBuyOneCoinLessMayNot) {
  for (int32_t balance : {500, 499}) {
    SCOPED_TRACE(balance);
    prefs().setInt("TotalCoins", balance);
    Carselection& g = open({{}, {500, true}}, 1);
    g.SelectBtnClick();
    EXPECT_EQ(g.AreYouSureDialog.get()->activeSelf(), balance >= 500);
    EXPECT_EQ(g.NotEnoughCoinsDialog.get()->activeSelf(), balance < 500);
    // Both closing handlers run whichever dialog is up, so closing a hidden one must also leave it
    // hidden and cost nothing.
    g.NoClick();
    g.OkClick();
    EXPECT_FALSE(g.AreYouSureDialog.get()->activeSelf());
    EXPECT_FALSE(g.NotEnoughCoinsDialog.get()->activeSelf());
    EXPECT_EQ(prefs().getInt("TotalCoins", -1), balance) << "nothing is paid before Yes";
    world().destroyImmediate(g.object());
  }
}

// 800 coins less the price of 500 leave 300, and the key "2V1" becomes 1.
TEST_F(CarselectionTest, APurchasePaysThePriceUnlocksAndSurvivesReopening) {
  prefs().setInt("TotalCoins", 800);
  Carselection& g = open({{}, {500, true, 2, "V", 1}}, 1);
  g.SelectBtnClick();
  ASSERT_TRUE(g.AreYouSureDialog.get()->activeSelf());
  g.YesClick();
  EXPECT_FALSE(g.AreYouSureDialog.get()->activeSelf());
  EXPECT_EQ(prefs().getInt("TotalCoins", -1), 300);
  EXPECT_EQ(g.TotalCoins.get()->text, "300");
  EXPECT_EQ(prefs().getInt("2V1", 0), 1);
  EXPECT_TRUE(logged(engine::LogLevel::Info, "Vehicle Lock Controller ... 2V1"));
  EXPECT_EQ(caption->text, "Select");
  EXPECT_FALSE(badge(g));
  // Two separate icons have to go: the garage's own and the one that belongs to the vehicle.
  EXPECT_FALSE(g.VehicleLockIcon.get()->activeSelf());
  EXPECT_FALSE(g.Vehicles[1].get()->findChild("LockIcon")->activeSelf());

  world().destroyImmediate(g.object());
  // The car is described as locked again, so only the stored key can make it open unlocked.
  Carselection& again = open({{}, {500, true, 2, "V", 1}}, 1);
  EXPECT_FALSE(again.Vehicles[1].get()->getComponent<VehicleLockController>()->islocked);
  EXPECT_EQ(caption->text, "Select");
  again.SelectBtnClick();
  EXPECT_FALSE(again.AreYouSureDialog.get()->activeSelf()) << "an owned vehicle is selected, not bought again";
  EXPECT_EQ(prefs().getInt("SelectedVehicle", -1), 1);
}

// The balance is compared with the price when the dialog opens, not at Yes. 200 coins less 500
// therefore store -300, and INT32_MIN + 10 less 500 stops at INT32_MIN instead of wrapping to a
// large positive balance.
TEST_F(CarselectionTest, ABalanceThatFellAfterTheDialogOpenedIsNotTestedAgainAndNeverWraps) {
  struct Case {
    const char* what;
    int32_t balanceAtYes;
    int32_t expected;
  };
  const Case cases[] = {
      {"another purchase spent coins meanwhile", 200, -300},
      {"at the bottom of the range", INT32_MIN + 10, INT32_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prefs().setInt("TotalCoins", 600);
    // The case before bought this vehicle. A key still at 1 would open it unlocked, and no dialog
    // would appear to say Yes to.
    prefs().setInt("2V1", 0);
    Carselection& g = open({{}, {500, true, 2, "V", 1}}, 1);
    g.SelectBtnClick();
    ASSERT_TRUE(g.AreYouSureDialog.get()->activeSelf());
    prefs().setInt("TotalCoins", c.balanceAtYes);
    g.YesClick();
    EXPECT_EQ(prefs().getInt("TotalCoins", 0), c.expected);
    EXPECT_EQ(prefs().getInt("2V1", 0), 1);
    world().destroyImmediate(g.object());
  }
}

// 1, "", 23 and 12, "", 3 both join to "123". Paying 300 out of 1000 leaves 700 and opens both
// vehicles, and the second one's price of 400 is not charged.
TEST_F(CarselectionTest, KeyPartsThatJoinToTheSameTextShareOnePurchase) {
  prefs().setInt("TotalCoins", 1000);
  Carselection& g = open({{}, {300, true, 1, "", 23}, {400, true, 12, "", 3}}, 1);
  g.SelectBtnClick();
  g.YesClick();
  EXPECT_EQ(prefs().getInt("123", 0), 1);
  // Showing a vehicle activates it, and its lock re-reads the key on activation; that is how the
  // purchase of the first reaches the second.
  g.NextVehicle();
  EXPECT_EQ(caption->text, "Select") << "the second vehicle reads the same key";
  EXPECT_EQ(prefs().getInt("TotalCoins", 0), 700);
}

// Opening on unlocked vehicle 0 writes no key. Stepping to locked vehicle 1 stores 1, and stepping
// on to unlocked vehicle 2 leaves that 1 in place.
TEST_F(CarselectionTest, CurrentCarIsWrittenOnlyWhenALockedVehicleIsOnShow) {
  Carselection& g = open({{}, {500, true}, {}});
  EXPECT_FALSE(prefs().hasKey("CurrentCar"));
  g.NextVehicle();
  EXPECT_EQ(prefs().getInt("CurrentCar", -1), 1);
  g.NextVehicle();
  EXPECT_EQ(prefs().getInt("CurrentCar", -1), 1) << "an unlocked vehicle leaves it alone";
}

TEST_F(CarselectionTest, SelectGoesOnByMode) {
  struct Case {
    int32_t freeMode;
    // For modes 1 and 2 the stored text and the scene name given to the loading manager differ in
    // case, so each has its own column.
    const char* stored;
    const char* loaded;
    bool interstitial;
  };
  const Case cases[] = {{0, "LevelSelection", "LevelSelection", false},
                        {1, "GamePlay", "Gameplay", true},
                        {2, "GamePlay", "Gameplay", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.freeMode);
    prefs().setInt("FreeMode", c.freeMode);
    logs().clear();
    Carselection& g = open({{}, {}}, 0);
    g.NextVehicle();
    g.SelectBtnClick();
    EXPECT_EQ(prefs().getInt("SelectedVehicle", -1), 1);
    EXPECT_TRUE(logged(engine::LogLevel::Error, "Vehicle index 1"));
    EXPECT_TRUE(logged(engine::LogLevel::Error, "Final Selected Vehicle is1"));
    EXPECT_EQ(prefs().getString("SceneToLoad", ""), c.stored);
    EXPECT_EQ(loadingmanager::Instance.get()->SceneToLoad, c.loaded);
    AdsHandler& ads = *AdsHandler::Instance.get();
    EXPECT_EQ(ads.isInvoking("primaryonly"), c.interstitial);
    // One second of game time later, on the ad policy that outlives the garage.
    world().destroyImmediate(g.object());
    // This stops one frame short of the one-second delay, so the call must still be pending; the
    // next frame fires it. In mode 0 nothing is pending at either point.
    runFrames(framesFor(1.0) - 1);
    EXPECT_EQ(ads.isInvoking("primaryonly"), c.interstitial);
    runFrames(1);
    EXPECT_FALSE(ads.isInvoking("primaryonly"));
    // Both services live on into the next case, where a pending call or a running load sequence
    // would disturb the checks.
    ads.cancelInvoke();
    loadingmanager::Instance.get()->stopAllSequences();
  }
}

TEST_F(CarselectionTest, BackGoesToTheMainMenuAndCloseHidesTheGarage) {
  Carselection& g = open({{}});
  g.BacktoMainClicked();
  EXPECT_EQ(loadingmanager::Instance.get()->SceneToLoad, "MainMenu");
  g.Close();
  EXPECT_TRUE(g.BlackOut.get()->activeSelf());
  EXPECT_FALSE(g.object().activeSelf());
  // 7 is far outside a garage of one vehicle, which shows that the number is stored without being
  // compared with the list.
  g.SelectBusNum(7);
  EXPECT_EQ(prefs().getInt("SelectedVehicle", -1), 7) << "written as given, nothing else";
}

// Unlike the next test, this one installs no fake networks, so no video is ready and the garage
// shows its notice instead.
TEST_F(CarselectionTest, NoVideoReadyLeavesCoinsAndSaysSo) {
  prefs().setInt("TotalCoins", 100);
  Carselection& g = open({{}});
  g.ShowRewardedVideoAd();
  EXPECT_TRUE(logged(engine::LogLevel::Info, "Ad Not Available!"));
  EXPECT_TRUE(g.AdNotAvailable.get()->activeSelf());
  EXPECT_EQ(prefs().getInt("TotalCoins", 0), 100);
}

// Each finished video adds 500: 100 becomes 600 through the primary network, then 1100 through the
// secondary once the primary has none left.
TEST_F(CarselectionTest, ARewardedVideoPaysFiveHundredFromThePrimaryNetworkElseTheSecondary) {
  auto fake = testing::FakeAdNetworks::install(engine());
  fake.startPrimary([this](int n) { runFrames(n); });
  prefs().setInt("TotalCoins", 100);
  Carselection& g = open({{}, {2500, true}}, 1);
  g.SelectBtnClick();
  ASSERT_TRUE(g.NotEnoughCoinsDialog.get()->activeSelf());

  // The primary network holds a video: it shows, the short dialog closes, coins come at the end.
  testing::FakeRewarded* video = fake.primary->lastRewarded();
  ASSERT_NE(video, nullptr);
  fake.primary->fill = false;  // no fresh video after this one
  g.ShowRewardedVideoAd();
  EXPECT_TRUE(video->shown);
  EXPECT_FALSE(g.NotEnoughCoinsDialog.get()->activeSelf());
  EXPECT_FALSE(g.AdNotAvailable.get()->activeSelf());
  // Earning and closing are separate events, sent in this order; the balance is checked two frames
  // after the close.
  video->earn({"coins", 500});
  video->events.onAdFullScreenContentClosed();
  runFrames(2);
  EXPECT_EQ(prefs().getInt("TotalCoins", 0), 600);
  EXPECT_EQ(g.TotalCoins.get()->text, "600") << "the per-frame refresh shows the reward";

  // The primary is empty now; the secondary's rewarded placement is loaded shortly after start.
  SecondaryAds& secondary = *SecondaryAds::Instance();
  // The secondary's first load waits for this delay, so time runs two frames past it before the
  // loaded flag is checked.
  runFrames(framesFor(SecondaryAds::FirstLoadDelaySec) + 2);
  ASSERT_TRUE(secondary.isRewardedAdLoaded);
  g.ShowRewardedVideoAd();
  ASSERT_FALSE(fake.secondary->journal.empty());
  EXPECT_EQ(fake.secondary->journal.back(), "show " + secondary.rewarded_AdUnitID);
  fake.secondary->complete(secondary.rewarded_AdUnitID, engine::ads::ShowCompletionState::Completed);
  runFrames(1);
  EXPECT_EQ(prefs().getInt("TotalCoins", 0), 1100);
  EXPECT_FALSE(g.AdNotAvailable.get()->activeSelf());
}

// A garage takes the instance only when no live one holds it. The second leaves the first in
// place, and once the first is destroyed the pointer goes to the third, which opens next, not to
// the second, which is still alive.
TEST_F(CarselectionTest, TheNewestLiveGarageIsTheInstance) {
  Carselection& first = open({{}});
  Carselection& second = open({{}});
  EXPECT_EQ(Carselection::Instance.get(), &first) << "a live garage keeps its place";
  world().destroyImmediate(first.object());
  Carselection& third = open({{}});
  EXPECT_EQ(Carselection::Instance.get(), &third);
  (void)second;
}

}  // namespace
}  // namespace offroad
