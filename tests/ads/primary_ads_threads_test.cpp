// The primary client on the simulated network with its callback thread running free,
// alongside the main thread's frames, as a real network's would. Under the thread
// sanitizer (scripts/build tsan) this shows that no callback touches game state off the
// main thread.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "ads/ads_handler.h"
#include "ads/primary_ads.h"
#include "ads/rewards_script.h"
#include "gameplay/controller/game_controller.h"
#include "platform/ads/ad_networks.h"
#include "platform/ads/ad_overlay.h"
#include "platform/ads/simulated_ad_settings.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "support/game_fixture.h"

namespace offroad {
namespace {

class PrimaryAdsThreadsTest : public testing::GameTest {
 protected:
  PrimaryAdsThreadsTest() {
    engine::ads::SimulatedAdSettings settings;
    // Callbacks arrive whenever the network's thread gets to them, not at fixed points in the
    // frame. That is why the test waits on conditions and does not count frames for them.
    settings.callbacks = engine::ads::CallbackTiming::Free;
    settings.primary.initLatencySec = settings.primary.loadLatencySec = 0.05;
    // The test runs framesFor(0.25) before pressing close, so these lengths and those calls have
    // to change together.
    settings.primary.interstitialSec = settings.primary.rewardedSec = 0.25;
    engine::ads::AdNetworks::of(engine()).useSimulated(settings);
  }
  // Frames, with the callback thread given time between them, until `done` holds.
  bool framesUntil(const std::function<bool()>& done) {
    // The limit turns a lost callback into a failed assertion and not a hang. The sleeps alone
    // give the other thread at least 3000 x 200 microseconds, or 0.6 s.
    for (int i = 0; i < 3000; ++i) {
      if (done()) return true;
      runFrames(1);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The last frame may have been the one that met the condition, so it is checked once more.
    return done();
  }
};

TEST_F(PrimaryAdsThreadsTest, CallbacksFromTheNetworksThreadReachGameStateOnlyOnTheMainThread) {
  auto& policy = world().createObject("AdsHandler").addComponent<AdsHandler>();
  auto& controller = world().createObject("GameController").addComponent<GameController>();
  GameController::Instance = &controller;
  controller.advirtismentTimer = AdvirtismentTimer(60, engine().time());
  // Running before the ad opens, so that the two waits below see a real stop and a real restart.
  controller.advirtismentTimer.Start();
  PrimaryAds& client = *PrimaryAds::Instance();
  // Both ads are awaited here because the steps below show one of each.
  ASSERT_TRUE(framesUntil([&] { return client.IsInterstitialLoaded() && client.isRewardedAdLoaded(); }));
  ASSERT_TRUE(client.CheckIfBanner() && client.CheckIfLargeBanner());

  auto& overlay = engine::ads::AdOverlay::of(engine());
  policy.primaryonly();
  ASSERT_TRUE(overlay.fullScreenUp());
  ASSERT_TRUE(framesUntil([&] { return !controller.advirtismentTimer.IsRunning(); })) << "opening stops the stopwatch";
  runFrames(GameTest::framesFor(0.25));
  overlay.pressClose();
  ASSERT_TRUE(framesUntil([&] { return controller.advirtismentTimer.IsRunning(); })) << "closing restarts it";

  // Starting from zero makes the expected total exactly one reward of 500.
  prefs().setInt("TotalCoins", 0);
  // The reward callback has to be in place before the video is shown, as it is what pays the
  // coins.
  policy.AssingRewardedforAd(RewardsScript::giveRewardCallback());
  ASSERT_TRUE(framesUntil([&] { return client.isRewardedAdLoaded(); }));
  policy.ShowRewardedVideo();
  ASSERT_TRUE(overlay.fullScreenUp());
  runFrames(GameTest::framesFor(0.25) + 1);
  overlay.pressClose();
  ASSERT_TRUE(framesUntil([&] { return prefs().getInt("TotalCoins", 0) == 500; }));
  ASSERT_TRUE(framesUntil([&] { return client.isRewardedAdLoaded(); })) << "the next video is on its way";
  // Gives a second payment time to arrive. Checking straight away could miss one still waiting for
  // the main thread.
  runFrames(10);
  EXPECT_EQ(prefs().getInt("TotalCoins", 0), 500) << "paid once";
}

}  // namespace
}  // namespace offroad
