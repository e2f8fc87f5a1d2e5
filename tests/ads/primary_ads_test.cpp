// The primary ad client against a scripted network: start-up, status lines, banners,
// interstitials, rewarded and app-open ads, the frame-rate meter, and callbacks that
// arrive after what they touch is gone.
#include "ads/primary_ads.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "gameplay/controller/game_controller.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/widgets.h"
#include "support/fake_ad_networks.h"
#include "support/game_fixture.h"

namespace offroad {
namespace {

using testing::countIn;

// Each test gets its own engine from GameTest and its own fake networks. Because they are
// installed while the fixture is being built, the client's first frame already meets the scripted
// network and its journal misses no call.
class PrimaryAdsTest : public testing::GameTest {
 protected:
  // startPrimary steps the game through the callback passed in, since running frames belongs to
  // the fixture. Tests that use it begin with the network up, both banners created and the first
  // interstitial and rewarded ad in hand. Tests that care about the steps in between drive the
  // client by hand.
  PrimaryAds& start() { return ads.startPrimary([this](int n) { runFrames(n); }); }
  // Matches the whole text and the level, so a line with the right words logged as Info does not
  // satisfy a check for Error.
  bool loggedAt(engine::LogLevel level, const std::string& text) {
    for (const auto& e : logs().entries())
      if (e.level == level && e.text == text) return true;
    return false;
  }
  // The base class is built before this member, so engine() is usable in the initializer.
  testing::FakeAdNetworks ads = testing::FakeAdNetworks::install(engine());
};

// [Section] Start

TEST_F(PrimaryAdsTest, StartsTheNetworkThenAsksForBothBannersAndTheFirstFullScreenAds) {
  // start() would run past the stages checked here, so this test takes the client directly and
  // steps frame by frame.
  PrimaryAds& client = *PrimaryAds::Instance();
  auto& statusObject = world().createObject("Status");
  client.statusText = &statusObject.addComponent<engine::Text>();
  runFrames(1);
  // Comparing the whole journal also fixes the order: the pause setting has to reach the network
  // before initialize does.
  EXPECT_EQ(ads.primary->journal, (testing::Journal{"pause on", "initialize"}));
  EXPECT_EQ(ads.primary->configuration.testDeviceIds,
            (std::vector<std::string>{"SIMULATOR", PrimaryAds::TestDeviceId}));
  EXPECT_EQ(ads.primary->configuration.childDirectedTreatment, engine::ads::ChildDirectedTreatment::Unspecified);

  // The network may call back on its own thread: only the log line is written there.
  std::thread([&] { ads.primary->onInitialized({}); }).join();
  // No frame has run since the callback, so the line must have been written on the calling thread.
  EXPECT_TRUE(logs().contains("Initialization complete."));
  EXPECT_EQ(ads.primary->journal.size(), 2u) << "nothing happens before the main thread takes over";
  runFrames(1);
  // The first two entries are from the earlier frame. The other six, two calls for each banner and
  // one for each full-screen ad, are all made in the single frame that takes over after
  // initialization.
  EXPECT_EQ(ads.primary->journal,
            (testing::Journal{"pause on", "initialize", "create banner", "load banner", "create large banner",
                              "load large banner", "load interstitial", "load rewarded"}));
  EXPECT_EQ(ads.primary->lastBanner("banner")->keywords, (std::vector<std::string>{PrimaryAds::RequestKeyword}));
  // The requests made in this frame have status lines of their own, but those reach the text a
  // frame later. It therefore still shows the line from initialization here and the last request's
  // line after the next frame.
  EXPECT_EQ(client.statusText.get()->text, "Initialization complete.");
  runFrames(1);
  EXPECT_EQ(client.statusText.get()->text, "Requesting Rewarded ad.") << "the last status line shows";
}

TEST_F(PrimaryAdsTest, TestModeUsesTheNetworksTestIdsForEveryRequest) {
  PrimaryAds& client = *PrimaryAds::Instance();
  // Must be set before start(), because the banner, interstitial and rewarded requests go out as
  // soon as the network is up.
  client.isTestAdsEnabled = true;
  start();
  client.RequestAndLoadAppOpenAd();
  // The banner id comes twice because the top and the large banner share one test id. The last
  // entry belongs to the app-open request made by hand above, as start-up does not ask for that
  // ad.
  EXPECT_EQ(ads.primary->requestedUnits,
            (std::vector<std::string>{PrimaryAds::TestBannerId, PrimaryAds::TestBannerId, PrimaryAds::TestInterstitialId,
                                      PrimaryAds::TestRewardedId, PrimaryAds::TestAppOpenId}));
  // Test mode shows in the client's own id field as well as in the requests sent.
  EXPECT_EQ(client.IOSRewardedVideoID, PrimaryAds::TestRewardedId);
}

TEST_F(PrimaryAdsTest, StatusWithoutAStatusTextIsOnlyLogged) {
  PrimaryAds& client = start();
  // Checks the precondition: with a text assigned, the test would pass without touching the case
  // it is for.
  ASSERT_FALSE(client.statusText);
  client.PrintStatus("hello");
  runFrames(1);
  EXPECT_TRUE(loggedAt(engine::LogLevel::Info, "hello"));
}

// [Section] Banners

TEST_F(PrimaryAdsTest, EachBannerRequestReplacesTheViewOfItsSize) {
  PrimaryAds& client = start();
  // The fake keeps its banners after they are destroyed, which is why this pointer can still be
  // read once the view has been replaced.
  testing::FakeBanner* first = ads.primary->lastBanner("banner");
  client.RequestBannerAd();
  // Exactly one destroy: with none the old view would stay alive beside the new one, and a second
  // would hit a view already gone.
  EXPECT_EQ(first->destroyCount, 1);
  EXPECT_NE(ads.primary->lastBanner("banner"), first);
  EXPECT_TRUE(client.CheckIfBanner());
  EXPECT_EQ(ads.primary->lastBanner("large banner")->destroyCount, 0) << "the other size is left alone";
}

TEST_F(PrimaryAdsTest, DestroyedBannerIsNeverHiddenOrDestroyedAgain) {
  PrimaryAds& client = start();
  testing::FakeBanner* large = ads.primary->lastBanner("large banner");
  // Three calls follow on the same view, and only this first one may reach the network. The second
  // destroy and the hide must notice that the view is already gone.
  client.DestroyLargeBannerAd();
  client.DestroyLargeBannerAd();
  client.HideLargeBannerAd();
  EXPECT_EQ(large->destroyCount, 1);
  EXPECT_EQ(countIn(ads.primary->journal, "hide large banner"), 0u);
  EXPECT_FALSE(client.CheckIfLargeBanner());
  // A null test on this field therefore cannot tell whether a banner is live. CheckIfLargeBanner
  // is the call that does.
  EXPECT_TRUE(client.LargebannerView) << "the field still holds the destroyed view";
}

TEST_F(PrimaryAdsTest, LargeBannerHiddenBeforeTheNetworkStartedComesHiddenUntilAskedFor) {
  PrimaryAds& client = *PrimaryAds::Instance();
  // One frame is enough for the client to ask for initialization, but with no answer yet there is
  // no banner view for the hide to act on.
  runFrames(1);
  // A level opened directly hides the large banner at its start, before the network is up.
  client.HideLargeBannerAd();
  ads.primary->onInitialized({});
  runFrames(1);
  ASSERT_TRUE(client.CheckIfLargeBanner());
  // The hide came before the view existed, so the client has to remember it and apply it when
  // start-up creates the large banner.
  EXPECT_FALSE(ads.primary->lastBanner("large banner")->visible);
  EXPECT_TRUE(ads.primary->lastBanner("banner")->visible) << "the top banner is not held back";
  // The pause screen asks for one: that one shows.
  client.RequestLargeBannerAd();
  // An explicit request ends the hold. If the earlier hide were still remembered, the replacement
  // view would come up hidden too.
  EXPECT_TRUE(ads.primary->lastBanner("large banner")->visible);
}

TEST_F(PrimaryAdsTest, BannerEventsReportTheirStatusLines) {
  start();
  testing::FakeBanner* banner = ads.primary->lastBanner("banner");
  int loaded = 0;
  // The listener is added after start(), so the count covers just the events fired below.
  PrimaryAds::Instance()->OnAdLoadedEvent.AddListener([&] { ++loaded; });
  banner->events.onBannerAdLoaded();
  banner->events.onBannerAdLoadFailed({3, "No fill."});
  banner->events.onAdFullScreenContentOpened();
  banner->events.onAdFullScreenContentClosed();
  banner->events.onAdPaid({"USD", 1200});
  // The callbacks hand their work to the main thread, and this frame carries it out before the
  // results are read.
  runFrames(1);
  for (const char* line : {"Banner ad loaded.", "Banner ad failed to load with error: No fill.", "Banner ad opening.",
                           "Banner ad closed.", "Banner ad received a paid event. (currency: USD, value: 1200"}) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(loggedAt(engine::LogLevel::Info, line));
  }
  // Five events were fired, but only the load may raise OnAdLoadedEvent. A count above 1 would
  // mean that another callback raises it as well.
  EXPECT_EQ(loaded, 1);
}

// [Section] Interstitials

TEST_F(PrimaryAdsTest, DestroyedInterstitialIsNotReadyAndNeverShownAfterAFailedReload) {
  PrimaryAds& client = start();
  testing::FakeInterstitial* held = ads.primary->lastInterstitial();
  // The test needs an ad that is really held, otherwise the checks for "not ready" below would
  // pass for the wrong reason.
  ASSERT_TRUE(client.IsInterstitialLoaded());
  // Set before the reload so that the request is answered with this error and no new ad takes the
  // old one's place.
  ads.primary->error = engine::ads::AdError{2, "Network error."};
  client.RequestAndLoadInterstitialAd();
  runFrames(1);
  // The reload destroys the held ad even though its own request then fails, which leaves the
  // client with nothing to show.
  EXPECT_TRUE(held->destroyed);
  EXPECT_FALSE(client.IsInterstitialLoaded());
  // The show and the destroy both come after the old ad has gone. Neither may reach it: shown
  // stays false and the destroy count stays at the 1 from the reload.
  client.ShowInterstitialAd();
  client.DestroyInterstitialAd();
  EXPECT_FALSE(held->shown);
  EXPECT_EQ(held->destroyCount, 1);
  EXPECT_TRUE(loggedAt(engine::LogLevel::Info, "Interstitial ad is not ready yet."));
  EXPECT_TRUE(loggedAt(engine::LogLevel::Error,
                       "Interstitial ad failed to load an ad with error : Code: 2, Message: Network error."));
}

TEST_F(PrimaryAdsTest, LoadFailuresAndEmptyAnswersAreLoggedAsErrors) {
  struct Case {
    const char* kind;
    // A member pointer lets one loop put the three loaders through the same two failures.
    void (PrimaryAds::*load)();
    const char* error;
    const char* empty;
  } cases[] = {
      {"interstitial", &PrimaryAds::RequestAndLoadInterstitialAd,
       "Interstitial ad failed to load an ad with error : Code: 3, Message: No fill.",
       "Unexpected error: Interstitial load event fired with null ad and null error."},
      {"rewarded", &PrimaryAds::RequestAndLoadRewardedAd,
       "Rewarded ad failed to load an ad with error : Code: 3, Message: No fill.",
       "Unexpected error: Rewarded load event fired with null ad and null error."},
      {"app-open", &PrimaryAds::RequestAndLoadAppOpenAd,
       "App open ad failed to load an ad with error : Code: 3, Message: No fill.",
       "Unexpected error: App open ad load event fired with  null ad and null error."},
  };
  PrimaryAds& client = start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Each case loads twice. The first request is answered with an error; for the second the error
    // is cleared and fill is off, so the answer carries neither an ad nor an error.
    ads.primary->error = engine::ads::AdError{3, "No fill."};
    (client.*c.load)();
    ads.primary->error.reset();
    ads.primary->fill = false;
    (client.*c.load)();
    // Restored so that the next case starts from a network that can fill.
    ads.primary->fill = true;
    // No frame runs between the loads and these checks, so the load callbacks must log directly
    // and not through the main thread's queue.
    EXPECT_TRUE(loggedAt(engine::LogLevel::Error, c.error));
    // The comparison is exact, which includes the two spaces before "null" in the app-open text.
    EXPECT_TRUE(loggedAt(engine::LogLevel::Error, c.empty));
  }
}

TEST_F(PrimaryAdsTest, InterstitialStopsTheLevelsAdStopwatchWhileOpen) {
  auto& controller = world().createObject("GameController").addComponent<GameController>();
  GameController::Instance = &controller;
  controller.advirtismentTimer = AdvirtismentTimer(60, engine().time());
  // The stopwatch has to be running first, or finding it stopped after the ad opens would prove
  // nothing.
  controller.advirtismentTimer.Start();
  start();
  testing::FakeInterstitial* ad = ads.primary->lastInterstitial();
  // The event is fired on the held ad without showing it, as the stopwatch depends on the callback
  // alone.
  ad->events.onAdFullScreenContentOpened();
  runFrames(1);
  EXPECT_FALSE(controller.advirtismentTimer.IsRunning());
  // Lets time pass while the ad is open, so that a restart at the present moment can be told from
  // the original start time.
  runFrames(30);
  ad->events.onAdFullScreenContentClosed();
  runFrames(1);
  EXPECT_TRUE(controller.advirtismentTimer.IsRunning());
  // Closing starts the stopwatch afresh at the current real time. It does not carry on from the
  // time counted before the ad.
  EXPECT_FLOAT_EQ(controller.advirtismentTimer.startTime, static_cast<float>(engine().time().realTime()));
  for (const char* line : {"Interstitial ad opening.", "Interstitial ad closed."}) EXPECT_TRUE(logs().contains(line));
}

TEST_F(PrimaryAdsTest, CallbacksAfterTheirTargetsAreGoneAreSkipped) {
  auto& controllerObject = world().createObject("GameController");
  GameController::Instance = &controllerObject.addComponent<GameController>();
  PrimaryAds& client = start();
  int closed = 0;
  auto& listenerObject = world().createObject("SceneListener");
  // The second argument ties the listener to an object. Once that object is destroyed the event
  // must not call the lambda, which in a real scene could refer to things already unloaded.
  client.OnAdClosedEvent.AddListener([&] { ++closed; }, &listenerObject);
  testing::FakeInterstitial* ad = ads.primary->lastInterstitial();
  // The gameplay scene and the listener's scene are unloaded while the ad shows.
  world().destroyImmediate(controllerObject);
  // Destroyed at once, not at the end of a frame, so the targets are already gone when the close
  // event arrives.
  world().destroyImmediate(listenerObject);
  ad->events.onAdFullScreenContentClosed();
  runFrames(1);
  EXPECT_EQ(closed, 0);
  // The dead listener is removed from the event and not just passed over, so listeners of unloaded
  // scenes do not pile up.
  EXPECT_EQ(client.OnAdClosedEvent.listenerCount(), 0u);
  // And the client itself: what its callbacks hand over finds none.
  world().destroyImmediate(client.object());
  // The ad outlives the client here, so its callback must find out on the main thread that there
  // is no client left to act on.
  ad->events.onAdFullScreenContentClosed();
  ads.primary->lastRewarded()->events.onAdFullScreenContentClosed();
  runFrames(1);
  // One line comes from the close while the client was alive and one from the close after it was
  // destroyed, so writing the line must not depend on the client.
  EXPECT_EQ(logs().count("Interstitial ad closed."), 2u) << "the log line is still written";
}

// [Section] Rewarded and app-open ads

TEST_F(PrimaryAdsTest, RewardedWithNoneReadyAsksForOne) {
  PrimaryAds& client = start();
  testing::FakeRewarded* held = ads.primary->lastRewarded();
  client.ShowRewardedAd();
  // Earning the reward is what makes the client load the next ad. There is no close event in this
  // test.
  held->earn({"coins", 500});
  runFrames(2);  // the reward's hand-over, then the new ad's
  EXPECT_TRUE(logs().contains("Reward(type: coins, amount: 500)hello World Rewarded Ad!"));
  // From here a load request is entered in the journal but gets no answer, so the client stays
  // without an ad once the held one is shown.
  ads.primary->answer = false;  // the next load never comes back
  held = ads.primary->lastRewarded();
  client.ShowRewardedAd();  // shows the one the reward asked for
  // Counted after the second show and before the third, so the difference below belongs to the
  // call that finds nothing ready.
  const size_t loads = countIn(ads.primary->journal, "load rewarded");
  client.ShowRewardedAd();  // that one is spent now
  EXPECT_TRUE(logs().contains("Rewarded ad is not ready yet."));
  EXPECT_EQ(countIn(ads.primary->journal, "load rewarded"), loads + 1);
  // ShowRewardedAd is called three times, but the network sees two shows. The last call ends in a
  // load request.
  EXPECT_EQ(countIn(ads.primary->journal, "show rewarded"), 2u);
}

TEST_F(PrimaryAdsTest, FullScreenEventsReportTheirStatusLines) {
  PrimaryAds& client = start();
  // Start-up does not load an app-open ad, so it is requested here and given a frame to arrive.
  client.RequestAndLoadAppOpenAd();
  runFrames(1);
  testing::FakeInterstitial* interstitial = ads.primary->lastInterstitial();
  // The interstitial and rewarded events are fired without a show, since their status lines need
  // nothing but the callback.
  interstitial->events.onAdFullScreenContentFailed({1, "Busy."});
  interstitial->events.onAdImpressionRecorded();
  interstitial->events.onAdPaid({"EUR", 7});
  testing::FakeRewarded* rewarded = ads.primary->lastRewarded();
  rewarded->events.onAdFullScreenContentFailed({1, "Busy."});
  rewarded->events.onAdFullScreenContentOpened();
  rewarded->events.onAdImpressionRecorded();
  rewarded->events.onAdPaid({"EUR", 7});
  client.ShowAppOpenAd();
  testing::FakeAppOpen* appOpen = ads.primary->lastAppOpen();
  // No frame has run and no opened event has been fired yet, so the flag is raised by the show
  // itself.
  EXPECT_TRUE(client.isShowingAppOpenAd);
  appOpen->events.onAdFullScreenContentOpened();
  appOpen->events.onAdImpressionRecorded();
  appOpen->events.onAdPaid({"EUR", 7});
  // Fired last, because a failure ends the show: it clears the flag and drops the ad, as the
  // checks after the loop confirm.
  appOpen->events.onAdFullScreenContentFailed({4, "Gone."});
  runFrames(1);
  for (const char* line :
       {"Interstitial ad loaded with response : fake interstitial", "Rewarded ad loaded with response : fake rewarded",
        "Interstitial ad failed to load with error: Busy.", "Interstitial ad recorded an impression.",
        "Interstitial ad received a paid event. (currency: EUR, value: 7", "Reward ad failed to load.",
        "Reward ad opening.", "Reward ad recorded an impression.",
        "Rewarded ad received a paid event. (currency: EUR, value: 7", "Requesting App Open ad.",
        "App open ad loaded with response : fake app-open", "App Open ad opened.",
        "App Open ad recorded an impression.", "App Open ad received a paid event. (currency: EUR, value: 7",
        "App Open ad failed to present with error: Gone."}) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(logs().contains(line));
  }
  EXPECT_FALSE(client.isShowingAppOpenAd);
  EXPECT_TRUE(appOpen->destroyed) << "a failed app-open ad is dropped";
}

TEST_F(PrimaryAdsTest, AdInspectorReportsHowItOpened) {
  PrimaryAds& client = start();
  client.OpenAdInspector();
  // The first call opened the inspector without an error. With this set, the second is answered
  // with code 5, which gives the text "Code: 5, Message: Inspector unavailable."
  ads.primary->error = engine::ads::AdError{5, "Inspector unavailable."};
  client.OpenAdInspector();
  runFrames(1);
  EXPECT_TRUE(logs().contains("Open ad Inspector."));
  EXPECT_TRUE(logs().contains("Ad Inspector opened successfully."));
  EXPECT_TRUE(logs().contains("ad Inspector failed to open with error: Code: 5, Message: Inspector unavailable."));
}

TEST_F(PrimaryAdsTest, ForegroundShowsTheAppOpenAd) {
  PrimaryAds& client = start();
  client.RequestAndLoadAppOpenAd();
  runFrames(1);
  // Going to the background is logged but shows nothing, although an ad is ready. The count of 0
  // below separates this from the foreground case.
  client.OnAppStateChanged(engine::ads::AppState::Background);
  runFrames(1);
  EXPECT_EQ(countIn(ads.primary->journal, "show app-open"), 0u);
  client.OnAppStateChanged(engine::ads::AppState::Foreground);
  runFrames(1);
  EXPECT_TRUE(logs().contains("App State is Background"));
  EXPECT_EQ(countIn(ads.primary->journal, "show app-open"), 1u);
  ads.primary->lastAppOpen()->events.onAdFullScreenContentClosed();
  runFrames(1);
  EXPECT_TRUE(logs().contains("App Open ad dismissed."));
  // The field is empty after closing, so a spent ad is not kept for the next return to the
  // foreground.
  EXPECT_FALSE(client.appOpenAd);
}

// [Section] Frame-rate meter

TEST_F(PrimaryAdsTest, FrameRateMeterStartsHighAndSettlesOnTheRealRate) {
  PrimaryAds& client = start();
  // start() has already run frames, so the smoothed time is put back to zero to give the meter a
  // known beginning.
  client.deltaTime = 0;
  auto& meterObject = world().createObject("Fps");
  client.fpsMeter = &meterObject.addComponent<engine::Text>();
  runFrames(1);
  // At 60 frames a second a frame lasts 1/60 s. A tenth of that is 1/600 s, which reads as 600
  // fps.
  EXPECT_EQ(client.fpsMeter.get()->text, "600 fps") << "a tenth of the first frame time";
  // That makes 22 frames in all. With a tenth of the gap closed each time, about 0.9^22, or 10%,
  // of it is left. The smoothed time is then some 90% of 1/60 s and the reading about 66.5, just
  // under the limit of 66.6.
  runFrames(21);
  const float reading = 1.0f / client.deltaTime;
  EXPECT_LT(reading, 60 * 1.11f);
  // Rising from zero, the smoothed time stays below the real frame time, so the reading comes down
  // towards 60 without reaching it.
  EXPECT_GT(reading, 60.0f);
  // If the meter used scaled time, each frame would count as almost nothing and the smoothed time
  // would shrink, sending the reading far above the limit within these 30 frames.
  engine().time().setTimeScale(0.001f);
  runFrames(30);
  EXPECT_LT(1.0f / client.deltaTime, 60 * 1.11f) << "a slowed game does not speed the meter up";
  client.showFpsMeter = false;
  runFrames(1);
  // Switching the meter off deactivates the object that holds the text, on the next frame.
  EXPECT_FALSE(meterObject.activeSelf());
}

}  // namespace
}  // namespace offroad
