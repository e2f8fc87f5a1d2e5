// The ad placement policy against scripted networks: which network serves each
// operation, the reload after a primary interstitial, the reward callback, the
// app-open sequence and the duplicate policy.
#include "ads/ads_handler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "ads/primary_ads.h"
#include "ads/rewards_script.h"
#include "ads/secondary_ads.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "support/fake_ad_networks.h"
#include "support/game_fixture.h"

namespace offroad {
namespace {

using testing::countIn;

// Wires the real policy and clients to fake networks that write what they are asked to a journal.
// Tests check the behaviour mostly by counting journal entries.
class AdsHandlerTest : public testing::GameTest {
 protected:
  // The policy, the secondary client with distinct placements and, when `primaryFills`,
  // a primary client whose first interstitial and rewarded ad have loaded.
  void build(bool primaryFills = true) {
    policy = &world().createObject("AdsHandler").addComponent<AdsHandler>();
    auto& s = world().createObject("SecondaryAds").addComponent<SecondaryAds>();
    // These names match the primary journal's words for the same kinds of ad, so one string can be
    // used to count shows on either network.
    s.InterstitialAndroidAdUnitId = "interstitial";
    s.RewardedAndroidAdUnitId = "rewarded";
    s.BannerAndroidAdUnitId = "banner";
    secondary = &s;
    // Must come before startPrimary, whose first loads are filled or refused according to this
    // flag.
    ads.primary->fill = primaryFills;
    primary = &ads.startPrimary([this](int n) { runFrames(n); });
  }
  size_t primaryShows(const char* kind) const { return countIn(ads.primary->journal, std::string("show ") + kind); }
  size_t secondaryShows(const char* placement) const {
    return countIn(ads.secondary->journal, std::string("show ") + placement);
  }
  size_t interstitialLoads() const { return countIn(ads.primary->journal, "load interstitial"); }
  int32_t coins() { return prefs().getInt("TotalCoins", 0); }

  testing::FakeAdNetworks ads = testing::FakeAdNetworks::install(engine());
  AdsHandler* policy = nullptr;
  PrimaryAds* primary = nullptr;
  SecondaryAds* secondary = nullptr;
};

// [Section] Which network serves

enum Served { None, Primary, Secondary };

// One row of the readiness table: the operation to call, what each network has ready, and the
// expected outcome. The member pointer lets a single test body drive all the operations.
struct ReadinessCase {
  const char* name;
  void (AdsHandler::*call)();
  bool rewarded;
  bool primaryReady, secondaryReady;
  Served served;
  bool reloads;  // a new primary interstitial is asked for 1.2 s later
};

// GoogleTest finds this by overload and prints the row's name in failure messages instead of the
// struct's raw bytes.
void PrintTo(const ReadinessCase& c, std::ostream* os) { *os << c.name; }

class AdsHandlerReadiness : public AdsHandlerTest, public ::testing::WithParamInterface<ReadinessCase> {};

// Each row checks both networks, so an operation that showed an ad on the expected network and on
// the other one as well would fail.
TEST_P(AdsHandlerReadiness, UsesTheNetworkItNames) {
  const ReadinessCase& c = GetParam();
  build(c.primaryReady);
  runFrames(1);  // the secondary client's first frame copies its placements
  // Sets the readiness flags directly instead of waiting for the secondary client's first load, so
  // a row can also describe a network with nothing ready.
  secondary->isAdLoaded = secondary->isRewardedAdLoaded = c.secondaryReady;
  // Confirms the fixture really reached the state the row describes; otherwise a row expecting no
  // ad could pass for the wrong reason.
  ASSERT_EQ(primary->IsInterstitialLoaded(), c.primaryReady);
  ASSERT_EQ(primary->isRewardedAdLoaded(), c.primaryReady);
  // Start-up has already asked for an interstitial, so reloads are measured from this count rather
  // than from zero.
  const size_t loadsBefore = interstitialLoads();

  // std::invoke rather than ->*: g++ 12 with the sanitizers loads a wrong `this` for a
  // member-pointer call written with ->* here.
  std::invoke(c.call, policy);
  const char* kind = c.rewarded ? "rewarded" : "interstitial";
  EXPECT_EQ(primaryShows(kind), c.served == Primary ? 1u : 0u);
  EXPECT_EQ(secondaryShows(kind), c.served == Secondary ? 1u : 0u);
  // Stops one frame short of the delay. The single frame that follows must bring the reload, which
  // pins the timing to that exact frame.
  runFrames(framesFor(AdsHandler::InterstitialReloadDelaySec) - 1);
  EXPECT_EQ(interstitialLoads(), loadsBefore) << "nothing reloads before 1.2 s";
  runFrames(1);
  EXPECT_EQ(interstitialLoads(), loadsBefore + (c.reloads ? 1u : 0u));
}

// Reloads are expected only where primaryonly or PrimaryThenSecondary showed the primary
// interstitial. SecondaryInterstitial may show the same ad but asks for no new one, and rewarded
// rows never expect an interstitial load.
const ReadinessCase ReadinessCases[] = {
    {"primaryonly_PrimaryReady", &AdsHandler::primaryonly, false, true, true, Primary, true},
    {"primaryonly_NoPrimary_NoFallback", &AdsHandler::primaryonly, false, false, true, None, false},
    {"PrimaryThenSecondary_PrimaryReady", &AdsHandler::PrimaryThenSecondary, false, true, true, Primary, true},
    {"PrimaryThenSecondary_FallsBack", &AdsHandler::PrimaryThenSecondary, false, false, true, Secondary, false},
    {"PrimaryThenSecondary_NeitherReady", &AdsHandler::PrimaryThenSecondary, false, false, false, None, false},
    {"SecondaryInterstitial_PrimaryWithoutReload", &AdsHandler::SecondaryInterstitial, false, true, true, Primary,
     false},
    {"SecondaryInterstitial_FallsBack", &AdsHandler::SecondaryInterstitial, false, false, true, Secondary, false},
    {"SecondaryInterstitial_NeitherReady", &AdsHandler::SecondaryInterstitial, false, false, false, None, false},
    {"SecondaryOnly_IgnoresPrimary", &AdsHandler::SecondaryOnly, false, true, true, Secondary, false},
    {"SecondaryOnly_NotReady", &AdsHandler::SecondaryOnly, false, true, false, None, false},
    {"ShowRewardedVideo_PrimaryReady", &AdsHandler::ShowRewardedVideo, true, true, true, Primary, false},
    {"ShowRewardedVideo_FallsBack", &AdsHandler::ShowRewardedVideo, true, false, true, Secondary, false},
    {"ShowRewardedVideo_NeitherReady", &AdsHandler::ShowRewardedVideo, true, false, false, None, false},
    {"SecondaryRewardedAd_IgnoresPrimary", &AdsHandler::SecondaryRewardedAd, true, true, true, Secondary, false},
    {"SecondaryRewardedAd_NotReady", &AdsHandler::SecondaryRewardedAd, true, true, false, None, false},
};

// The row name becomes part of the test's name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, AdsHandlerReadiness, ::testing::ValuesIn(ReadinessCases),
                         [](const ::testing::TestParamInfo<ReadinessCase>& info) { return std::string(info.param.name); });

TEST_F(AdsHandlerTest, ReloadDestroysTheShownInterstitialAndHoldsTheNewOne) {
  build();
  // Kept from before the show, so the destroyed ad can be told apart from its replacement.
  testing::FakeInterstitial* shown = ads.primary->lastInterstitial();
  policy->primaryonly();
  EXPECT_FALSE(primary->IsInterstitialLoaded()) << "a shown interstitial is not ready again";
  // The new interstitial is requested when the delay ends; the extra frame gives its load time to
  // arrive.
  runFrames(framesFor(AdsHandler::InterstitialReloadDelaySec) + 1);
  EXPECT_EQ(shown->destroyCount, 1);
  EXPECT_NE(ads.primary->lastInterstitial(), shown);
  EXPECT_TRUE(primary->IsInterstitialLoaded());
}

TEST_F(AdsHandlerTest, DelayedCallsRunAfterTheirDelay) {
  build();
  policy->InvokedPrimaryOnly();
  // One frame before the delay nothing may have been shown, and the next frame must show it.
  runFrames(framesFor(AdsHandler::DelayedInterstitialSec) - 1);
  EXPECT_EQ(primaryShows("interstitial"), 0u);
  runFrames(1);
  EXPECT_EQ(primaryShows("interstitial"), 1u);
}

TEST_F(AdsHandlerTest, BannerOperationsReachThePrimaryClient) {
  build();
  // Counts taken first, so banners created during start-up do not affect the result.
  const size_t tops = countIn(ads.primary->journal, "create banner");
  const size_t larges = countIn(ads.primary->journal, "create large banner");
  policy->ShowBannerOnTop();
  policy->ShowLargeBanner();
  EXPECT_EQ(countIn(ads.primary->journal, "create banner"), tops + 1);
  EXPECT_EQ(countIn(ads.primary->journal, "create large banner"), larges + 1);
  policy->HideTopBanner();
  policy->HideLargeBanner();
  EXPECT_FALSE(ads.primary->lastBanner("banner")->visible);
  EXPECT_FALSE(ads.primary->lastBanner("large banner")->visible);
}

TEST_F(AdsHandlerTest, SecondaryBannerFollowsItsManagerSwitch) {
  build();
  policy->ShowSecondaryBanner();
  EXPECT_EQ(countIn(ads.secondary->journal, "banner position 4"), 1u) << "bottom centre";
  EXPECT_EQ(countIn(ads.secondary->journal, "show banner offroad_banner"), 1u);
  // Turned off between two identical calls, which shows that the switch is consulted at every
  // call: the second call hides the banner instead of showing it.
  engine::ads::AdNetworks::of(engine()).secondaryBannerManager().showBanner = false;
  policy->ShowSecondaryBanner();
  EXPECT_EQ(countIn(ads.secondary->journal, "hide banner"), 1u);
}

// [Section] Rewards

TEST_F(AdsHandlerTest, RewardedVideoPaysOnceWhenWatchedAndAgainForTheNextWithoutANewRegistration) {
  build();
  prefs().setInt("TotalCoins", 100);
  // Registered once for all three videos below, so the callback must survive each payment.
  policy->AssingRewardedforAd(RewardsScript::giveRewardCallback());
  policy->ShowRewardedVideo();
  testing::FakeRewarded* first = ads.primary->lastRewarded();
  ASSERT_TRUE(first && first->earn);
  first->earn({"coins", 500});
  first->events.onAdFullScreenContentClosed();
  // Paying on each close would give 100 + 500 + 500 = 1100 here instead of 600.
  first->events.onAdFullScreenContentClosed();  // a network that reports the close twice
  runFrames(2);
  EXPECT_EQ(coins(), 600);

  ASSERT_TRUE(primary->isRewardedAdLoaded()) << "earning the reward asked for the next video";
  policy->ShowRewardedVideo();
  testing::FakeRewarded* second = ads.primary->lastRewarded();
  ASSERT_NE(second, first);
  // No reward was earned on this video, so its close must not pay out on the strength of the first
  // one.
  second->events.onAdFullScreenContentClosed();  // closed before the end
  runFrames(2);
  EXPECT_EQ(coins(), 600) << "a video closed early pays nothing";
  EXPECT_TRUE(primary->isRewardedAdLoaded()) << "and the next one is already asked for";

  policy->ShowRewardedVideo();
  testing::FakeRewarded* third = ads.primary->lastRewarded();
  third->events.onAdFullScreenContentClosed();
  // The opposite order from the first video. The reward must still be paid when it arrives after
  // the close: 600 + 500 = 1100.
  third->earn({"coins", 500});  // earned reported after the close
  runFrames(2);
  EXPECT_EQ(coins(), 1100);
}

TEST_F(AdsHandlerTest, SecondaryRewardedVideoPaysWhenCompletedOnce) {
  build();
  // Waits for the client's own first load, because this test needs a real load to complete rather
  // than a flag set by hand.
  runFrames(framesFor(SecondaryAds::FirstLoadDelaySec) + 1);
  ASSERT_TRUE(secondary->isRewardedAdLoaded);
  policy->AssingRewardedforAd(RewardsScript::giveRewardCallback());
  policy->SecondaryRewardedAd();
  ads.secondary->complete("rewarded", engine::ads::ShowCompletionState::Completed);
  // The repeated completion must neither pay nor log again, so the balance stays at 500 and the
  // message count at 1.
  ads.secondary->complete("rewarded", engine::ads::ShowCompletionState::Completed);
  EXPECT_EQ(coins(), 500);
  EXPECT_EQ(logs().count("Brelin Ads Rewarded Ad Completed"), 1u);
}

TEST_F(AdsHandlerTest, EveryRewardOperationAddsExactlyFiveHundred) {
  build();
  // Each entry reaches the payment by a different route, and all of them must add the same amount.
  struct Case {
    const char* name;
    std::function<void()> pay;
  } cases[] = {
      {"OnUserEarnedRewardCalled", [&] { policy->OnUserEarnedRewardCalled(); }},
      {"GiveReward", [] { RewardsScript::Instance()->GiveReward(); }},
      {"GiveReward_Secondary", [] { RewardsScript::Instance()->GiveReward_Secondary(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read again for each case, because the balance carries over: 0, 500, then 1000 before the
    // last payment.
    const int32_t before = coins();
    c.pay();
    EXPECT_EQ(coins(), before + 500);
  }
  EXPECT_EQ(world().findObjectsOfType<RewardsScript>().size(), 1u) << "one payer, made on first use";
}

// [Section] App-open sequence

TEST_F(AdsHandlerTest, AppOpenShowsTheDialogForNineTenthsOfASecondThenTheAd) {
  build();
  auto& dialog = world().createObject("AppOpenDialog");
  dialog.setActive(false);
  policy->AppopenAdDialog = &dialog;

  // Called before any app-open ad has been requested, so the dialog must stay hidden rather than
  // announce an ad that cannot follow.
  policy->ShowAppOpenAd();
  EXPECT_TRUE(logs().contains("$AppOpen Ad not available!")) << "nothing loaded yet";
  EXPECT_FALSE(dialog.activeSelf());

  primary->RequestAndLoadAppOpenAd();
  // The load needs a frame to arrive before the ad counts as available.
  runFrames(1);
  policy->ShowAppOpenAd();
  EXPECT_TRUE(dialog.activeSelf());
  // The ad must wait while the dialog is up. On the last frame of the delay the dialog closes and
  // the ad shows together.
  runFrames(framesFor(AdsHandler::AppOpenDialogSec) - 1);
  EXPECT_EQ(primaryShows("app-open"), 0u);
  runFrames(1);
  EXPECT_FALSE(dialog.activeSelf());
  EXPECT_EQ(primaryShows("app-open"), 1u);
}

TEST_F(AdsHandlerTest, AppOpenAdOlderThanFourHoursIsNotShown) {
  build();
  auto now = PrimaryAds::Clock::now();
  // Replaces the client's clock. The lambda captures by reference, so changing the local variable
  // moves the client's time without any waiting.
  primary->localNow = [&] { return now; };
  primary->RequestAndLoadAppOpenAd();
  runFrames(1);
  now += std::chrono::hours(4) + std::chrono::seconds(1);
  policy->ShowAppOpenAd();
  EXPECT_TRUE(logs().contains("$AppOpen Ad not available!"));
  // The age goes from 4 h 0 min 1 s to 3 h 59 min 59 s. The same ad is then shown, so the earlier
  // refusal must not have discarded it.
  now -= std::chrono::seconds(2);  // just under four hours after the load
  policy->ShowAppOpenAd();
  runFrames(framesFor(AdsHandler::AppOpenDialogSec) + 1);
  EXPECT_EQ(primaryShows("app-open"), 1u);
  ads.primary->lastAppOpen()->events.onAdFullScreenContentClosed();
  runFrames(1);
  EXPECT_FALSE(primary->IsAppOpenAdAvailable()) << "shown once, then dropped";
  EXPECT_FALSE(primary->appOpenAd);
}

// [Section] Creation

TEST_F(AdsHandlerTest, SecondPolicyIsLeftUnusedAndReported) {
  build();
  // Lets the first policy run its first frame before the copy appears; the sleep setting checked
  // at the end depends on that frame.
  runFrames(1);
  auto& copy = world().createObject("AnotherAdsHandler").addComponent<AdsHandler>();
  // The first policy keeps the shared instance; the second neither replaces it nor is switched
  // off.
  EXPECT_EQ(AdsHandler::Instance.get(), policy);
  EXPECT_TRUE(copy.isActiveAndEnabled()) << "the copy stays in its scene";
  bool errorLevel = false;
  // Searches the entries because the level matters as well as the text: the duplicate must be
  // reported as an error.
  for (const auto& e : logs().entries())
    if (e.text == "Already Instance defined") errorLevel = e.level == engine::LogLevel::Error;
  EXPECT_TRUE(errorLevel);
  EXPECT_EQ(engine().app().sleepTimeout(), engine::SleepTimeout::NeverSleep) << "set at the policy's first frame";
}

TEST_F(AdsHandlerTest, CountingPanelActivatesTheCountdownDialog) {
  build();
  auto& dialog = world().createObject("Countdown");
  dialog.setActive(false);
  // With no dialog assigned yet, the call must only log the missing reference. The same call works
  // once the dialog is set.
  policy->ActivateCountingPanel();
  EXPECT_TRUE(logs().contains("AdsHandler: AdCountdownDialog missing"));
  policy->AdCountdownDialog = &dialog;
  policy->ActivateCountingPanel();
  EXPECT_TRUE(dialog.activeSelf());
}

}  // namespace
}  // namespace offroad
