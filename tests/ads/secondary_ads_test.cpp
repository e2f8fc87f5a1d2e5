// The secondary ad client against a scripted network: start and first loads, the two
// readiness flags, showing, completion and the reward, and the log texts.
#include "ads/secondary_ads.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "ads/ads_handler.h"
#include "platform/scene/engine.h"
#include "support/fake_ad_networks.h"
#include "support/game_fixture.h"

namespace offroad {
namespace {

using engine::ads::ShowCompletionState;
using testing::countIn;

class SecondaryAdsTest : public testing::GameTest {
 protected:
  // A client as the scene sets it up; `distinct` gives each placement its own id.
  SecondaryAds& build(bool distinct = true) {
    auto& c = world().createObject("SecondaryAds").addComponent<SecondaryAds>();
    // These fields are filled in before the first frame, as a loaded scene would have them,
    // because the client reads them when it starts.
    c.SecondaryAdId = "scene-game-id";
    if (distinct) {
      c.BannerAndroidAdUnitId = "banner";
      c.InterstitialAndroidAdUnitId = "interstitial";
      c.RewardedAndroidAdUnitId = "rewarded";
    }
    c.BannerPosition = 5;
    return c;
  }
  // The extra frame is the one in which the client starts. The delay is counted from there, so the
  // loads go out in the last frame.
  void loadAll() { runFrames(framesFor(SecondaryAds::FirstLoadDelaySec) + 1); }
  // Checks the level as well as the full text, since this client writes some ordinary state lines
  // as errors.
  bool loggedAt(engine::LogLevel level, const std::string& text) {
    for (const auto& e : logs().entries())
      if (e.level == level && e.text == text) return true;
    return false;
  }
  testing::FakeAdNetworks ads = testing::FakeAdNetworks::install(engine());
};

TEST_F(SecondaryAdsTest, StartsWithTheScenesGameIdAndLoadsEveryPlacementLater) {
  SecondaryAds& client = build();
  runFrames(1);
  EXPECT_EQ(ads.secondary->initGameId, "scene-game-id");
  // The network was given the scene's id, so the copy must come after initialize. Copying first
  // would start the network with the other id.
  EXPECT_EQ(client.SecondaryAdId, client.androidAdUnitId) << "the platform's id is copied in afterwards";
  EXPECT_EQ(ads.secondary->journal, (testing::Journal{"initialize test", "banner position 5"}));
  // Stops one frame short of the delay to show that the loads are not early. The single frame
  // below then brings them all.
  runFrames(framesFor(SecondaryAds::FirstLoadDelaySec) - 1);
  EXPECT_EQ(ads.secondary->journal.size(), 2u) << "the loads wait 0.7 s";
  runFrames(1);
  // Position 5 is the value from build(), used at the start. Loading the banner then sets position
  // 1, whatever the scene asked for.
  EXPECT_EQ(ads.secondary->journal,
            (testing::Journal{"initialize test", "banner position 5", "load banner", "banner position 1",
                              "load interstitial", "load rewarded"}));
  EXPECT_TRUE(logs().contains("Loading Ad: interstitial"));
  EXPECT_TRUE(logs().contains("Loading Ad: rewarded"));
  EXPECT_TRUE(client.isAdLoaded);
  EXPECT_TRUE(client.isRewardedAdLoaded);
}

TEST_F(SecondaryAdsTest, WithOnePlacementIdForAllTheInterstitialNeverCountsAsLoaded) {
  // All placements keep the same default id here, so a load answer cannot be matched to one of
  // them by its id.
  SecondaryAds& client = build(/*distinct=*/false);
  loadAll();
  EXPECT_TRUE(client.isRewardedAdLoaded);
  // The answers raise the rewarded flag only, so the interstitial stays unavailable although its
  // own load was filled.
  EXPECT_FALSE(client.IsSecondaryinterstitalAvailable());
  EXPECT_TRUE(loggedAt(engine::LogLevel::Error, "IsAd Loaded False"));
}

TEST_F(SecondaryAdsTest, FailedLoadIsLoggedAndClearsItsFlag) {
  SecondaryAds& client = build();
  loadAll();
  ASSERT_TRUE(client.IsSecondaryinterstitalAvailable());
  // The availability query writes its result as an error line on each call, so such a line is no
  // sign of a failed load.
  EXPECT_TRUE(loggedAt(engine::LogLevel::Error, "IsAd Loaded True"));
  // Both flags are up at this point. The failed reload has to take them down, or the client would
  // offer ads it no longer has.
  ads.secondary->fill = false;
  client.LoadAd();
  EXPECT_FALSE(client.isAdLoaded);
  EXPECT_FALSE(client.isRewardedAdLoaded);
  EXPECT_TRUE(loggedAt(engine::LogLevel::Info, "Error loading Ad Unit: rewarded - NO_FILL - No fill for rewarded"));
}

TEST_F(SecondaryAdsTest, ShowCompletionPaysAndReloadsOnlyWhatItShould) {
  struct Case {
    const char* name;
    bool rewarded;
    ShowCompletionState state;
    int paid;
    bool readyAfter;  // the flag until the reload answers: a skipped show used the placement up
  } cases[] = {
      {"rewarded completed", true, ShowCompletionState::Completed, 500, true},
      {"rewarded skipped", true, ShowCompletionState::Skipped, 0, false},
      {"rewarded unknown", true, ShowCompletionState::Unknown, 0, false},
      {"interstitial completed", false, ShowCompletionState::Completed, 0, true},
      {"interstitial skipped", false, ShowCompletionState::Skipped, 0, false},
  };
  SecondaryAds& client = build();
  auto& policy = world().createObject("AdsHandler").addComponent<AdsHandler>();
  int calls = 0;
  // Adds instead of setting, so a reward paid twice would show as 1000 and not pass for 500.
  policy.AssingRewardedforAd([&] { calls += 500; });
  loadAll();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls = 0;
    const std::string placement = c.rewarded ? "rewarded" : "interstitial";
    c.rewarded ? client.ShowSecondaryRewardedAd() : client.ShowSecondaryInterstitial();
    EXPECT_TRUE(logs().contains("Showing Ad: " + placement));
    // Counted after the show and before the completion, so the one extra load must come from the
    // completion.
    const size_t loads = countIn(ads.secondary->journal, "load " + placement);
    ads.secondary->answer = false;  // the reload stays out, so the flag shows what the completion did
    ads.secondary->complete(placement, c.state);
    EXPECT_EQ(calls, c.paid);
    EXPECT_EQ(countIn(ads.secondary->journal, "load " + placement), loads + 1) << "every show is followed by a load";
    // A completed show leaves the flag up, while a skipped or unknown one clears it. With the
    // reload unanswered, nothing else can have changed it.
    EXPECT_EQ(c.rewarded ? client.isRewardedAdLoaded : client.isAdLoaded, c.readyAfter);
    ads.secondary->answer = true;
    client.LoadAd();  // ready again for the next case
  }
  // Five shows ended, but only the rewarded one that completed may write this line.
  EXPECT_EQ(logs().count("Brelin Ads Rewarded Ad Completed"), 1u);
  EXPECT_EQ(countIn(ads.secondary->journal, "hide banner"), 2u) << "each interstitial hides the banner";
}

TEST_F(SecondaryAdsTest, CompletionWithoutAShowInProgressPaysNothing) {
  SecondaryAds& client = build();
  auto& policy = world().createObject("AdsHandler").addComponent<AdsHandler>();
  int paid = 0;
  policy.AssingRewardedforAd([&] { ++paid; });
  loadAll();
  client.ShowSecondaryRewardedAd();
  // The skip ends the show, so the report after it has no show to belong to and must not pay.
  ads.secondary->complete("rewarded", ShowCompletionState::Skipped);
  ads.secondary->complete("rewarded", ShowCompletionState::Completed);  // a late second report
  EXPECT_EQ(paid, 0);
}

TEST_F(SecondaryAdsTest, FailuresAndInitialisationAreLoggedWithTheirTexts) {
  SecondaryAds& client = build();
  runFrames(1);
  // The network holds its listener weakly. The lock has to succeed, which shows that the client
  // keeps it alive.
  auto listener = ads.secondary->initListener.lock();
  ASSERT_TRUE(listener);
  listener->OnInitializationComplete();
  listener->OnInitializationFailed(engine::ads::InitializationError::InternalError, " Try later.");
  // Called on the client itself, since no show is needed to check the text.
  client.OnSecondaryAdsShowFailure("rewarded", engine::ads::ShowError::NotReady, "Placement rewarded is not ready.");
  for (const char* line : {"Brelin ads Initialization Completed!",
                           "INTERNAL_ERRORBrelin ads Initialization Completed! Try later.",
                           "Error showing Ad Unit rewarded: NOT_READY - Placement rewarded is not ready."}) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(loggedAt(engine::LogLevel::Info, line));
  }
}

TEST_F(SecondaryAdsTest, ListenerCallsFromAnotherThreadWaitForTheMainThread) {
  SecondaryAds& client = build();
  runFrames(1);
  // The same object listens for initialization and for loads, so the load interface can be reached
  // from the pointer the network was given.
  auto listener = std::dynamic_pointer_cast<engine::ads::LoadListener>(ads.secondary->initListener.lock());
  ASSERT_TRUE(listener);
  // The join guarantees that the call has finished. If the flag is still down after it, the work
  // is waiting for a frame and is not merely late.
  std::thread([&] { listener->OnSecondaryAdsAdLoaded("interstitial"); }).join();
  EXPECT_FALSE(client.isAdLoaded);
  runFrames(1);
  EXPECT_TRUE(client.isAdLoaded);
}

TEST_F(SecondaryAdsTest, BannerWaitsForInitialisationHalfASecondAtATime) {
  SecondaryAds& client = build();
  // Set before any frame runs, so the client finds the network not ready from the start.
  ads.secondary->initialized = false;
  loadAll();
  client.SecondaryBannerAad();
  // Two seconds span several retries, and each must find the network not ready and leave the
  // banner alone.
  runFrames(framesFor(2.0));
  EXPECT_EQ(countIn(ads.secondary->journal, "show banner banner"), 0u);
  ads.secondary->initialized = true;
  // One retry period is enough to notice the change. The count of 1 also shows that the waiting
  // ends with the first success.
  runFrames(framesFor(SecondaryAds::BannerRetrySec));
  EXPECT_EQ(countIn(ads.secondary->journal, "show banner banner"), 1u);
  client.HideBannerAd();
  EXPECT_EQ(ads.secondary->journal.back(), "hide banner");
}

}  // namespace
}  // namespace offroad
