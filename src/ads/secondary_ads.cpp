/*
 * Loads and shows a second network's banner, interstitial and rewarded video, and runs the reward
 * callback when a rewarded show completes. The network reports to one shared `Listener`, which
 * brings each call to the main thread and passes it to the client's method of the same name.
 * `onFirstFrame` sets the placement ids and schedules `LoadAd`; load reports then set the ready
 * flags, and the end of a show starts the next load. Reports are told apart by comparing placement
 * ids, so the id fields must not change while a load or show is under way.
 */
#include "ads/secondary_ads.h"

#include <thread>

#include "ads/ads_handler.h"
#include "platform/ads/ad_networks.h"
#include "platform/core/value_text.h"
#include "platform/scene/engine.h"

namespace offroad {

namespace ads = engine::ads;

// [Section] Listener

// What the network holds (weakly) as this client's listener. Calls made on the main
// thread go straight to the client; others are queued for the main thread, where a
// removed client counts as none.
class SecondaryAds::Listener : public ads::InitializationListener,
                               public ads::LoadListener,
                               public ads::ShowListener {
 public:
  // The constructing thread is taken as the main thread, so the listener must be created there;
  // `onFirstFrame` does this with its first `listener()` call.
  explicit Listener(SecondaryAds& client)
      : m_engine(&client.engine()), m_client(&client), m_mainThread(std::this_thread::get_id()) {}

  void OnInitializationComplete() override {
    deliver([](SecondaryAds& c) { c.OnInitializationComplete(); });
  }
  void OnInitializationFailed(ads::InitializationError error, const std::string& message) override {
    // Captured by value, because the arguments are references that may be gone by the time queued
    // work runs.
    deliver([=](SecondaryAds& c) { c.OnInitializationFailed(error, message); });
  }
  void OnSecondaryAdsAdLoaded(const std::string& placementId) override {
    deliver([=](SecondaryAds& c) { c.OnSecondaryAdsAdLoaded(placementId); });
  }
  void OnSecondaryAdsFailedToLoad(const std::string& placementId, ads::LoadError error,
                                  const std::string& message) override {
    deliver([=](SecondaryAds& c) { c.OnSecondaryAdsFailedToLoad(placementId, error, message); });
  }
  void OnSecondaryAdsShowFailure(const std::string& placementId, ads::ShowError error,
                                 const std::string& message) override {
    deliver([=](SecondaryAds& c) { c.OnSecondaryAdsShowFailure(placementId, error, message); });
  }
  void OnSecondaryAdsShowStart(const std::string& placementId) override {
    deliver([=](SecondaryAds& c) { c.OnSecondaryAdsShowStart(placementId); });
  }
  void OnSecondaryAdsShowClick(const std::string& placementId) override {
    deliver([=](SecondaryAds& c) { c.OnSecondaryAdsShowClick(placementId); });
  }
  void OnSecondaryAdsShowComplete(const std::string& placementId, ads::ShowCompletionState state) override {
    deliver([=](SecondaryAds& c) { c.OnSecondaryAdsShowComplete(placementId, state); });
  }

 private:
  template <class F>
  void deliver(F action) {
    // On the main thread the action runs inside the network's own call, so the client's methods
    // can be entered before a `load` or `show` has returned.
    if (std::this_thread::get_id() == m_mainThread) {
      if (SecondaryAds* c = m_client.get()) action(*c);
      return;
    }
    // Copies the handle instead of capturing `this`: the network holds the listener weakly, so it
    // may be gone before the queue runs.
    m_engine->queueOnMainThread([client = m_client, action] {
      if (SecondaryAds* c = client.get()) action(*c);
    });
  }

  engine::Engine* m_engine;
  engine::Ref<SecondaryAds> m_client;
  std::thread::id m_mainThread;
};

// Created on first use and kept in `m_listener`, since the network's weak hold would not keep it
// alive. Later calls return the same object.
std::shared_ptr<SecondaryAds::Listener> SecondaryAds::listener() {
  if (!m_listener) m_listener = std::make_shared<Listener>(*this);
  return m_listener;
}

ads::SecondaryNetwork& SecondaryAds::network() { return ads::AdNetworks::of(engine()).secondary(); }

// [Section] Start and loading

void SecondaryAds::onFirstFrame() noexcept {
  network().initialize(SecondaryAdId, isTestMode, listener());
  SecondaryAdId = engine().app().platform == "IPhonePlayer" ? iOSAdUnitId : androidAdUnitId;
  // The working ids are filled in before the delayed `LoadAd`, which reads them; shows and reports
  // use the same fields.
  BanneradUnitId = BannerAndroidAdUnitId;
  InterstitaladUnitId = InterstitialAndroidAdUnitId;
  rewarded_AdUnitID = RewardedAndroidAdUnitId;
  invoke(ENGINE_OP(SecondaryAds::LoadAd), FirstLoadDelaySec);
  network().setBannerPosition(static_cast<ads::BannerPosition>(BannerPosition));
}

void SecondaryAds::LoadAd() {
  engine().log().info("Loading Ad: " + InterstitaladUnitId);
  engine().log().info("Loading Ad: " + rewarded_AdUnitID);
  ads::SecondaryNetwork& net = network();
  net.load(BanneradUnitId, listener());
  net.setBannerPosition(ads::BannerPosition::TopCenter);
  net.load(InterstitaladUnitId, listener());
  net.load(rewarded_AdUnitID, listener());
}

void SecondaryAds::OnSecondaryAdsAdLoaded(const std::string& placementId) {
  if (placementId == rewarded_AdUnitID) {
    isRewardedAdLoaded = true;
  } else {
    isAdLoaded = true;
  }
}

void SecondaryAds::OnSecondaryAdsFailedToLoad(const std::string& placementId, ads::LoadError error,
                                              const std::string& message) {
  engine().log().info("Error loading Ad Unit: " + placementId + " - " + ads::errorName(error) + " - " + message);
  // A failed load is not tried again here: the flag stays down until another load reports success.
  if (placementId == rewarded_AdUnitID) {
    isRewardedAdLoaded = false;
  } else {
    isAdLoaded = false;
  }
}

// [Section] Showing

bool SecondaryAds::IsSecondaryinterstitalAvailable() {
  engine().log().error("IsAd Loaded " + engine::toText(isAdLoaded));
  return isAdLoaded;
}

void SecondaryAds::ShowSecondaryInterstitial() {
  engine().log().info("Showing Ad: " + InterstitaladUnitId);
  // The banner is hidden before the full-screen ad, and nothing brings it back when the ad ends;
  // that takes a new `SecondaryBannerAad` call. The ready flag is not tested here, so callers ask
  // `IsSecondaryinterstitalAvailable` first.
  network().hideBanner();
  network().show(InterstitaladUnitId, listener());
}

void SecondaryAds::ShowSecondaryRewardedAd() {
  engine().log().info("Showing Ad: " + rewarded_AdUnitID);
  // Set before `show`, so a completion reported from within that call already finds the show
  // pending.
  m_rewardedShowPending = true;
  network().show(rewarded_AdUnitID, listener());
}

void SecondaryAds::OnSecondaryAdsShowFailure(const std::string& placementId, ads::ShowError error,
                                             const std::string& message) {
  engine().log().info("Error showing Ad Unit " + placementId + ": " + ads::errorName(error) + " - " + message);
}

void SecondaryAds::OnSecondaryAdsShowStart(const std::string&) {}

void SecondaryAds::OnSecondaryAdsShowClick(const std::string&) {}

// Sorts the end of a show into rewarded and completed, interstitial and completed, or either one
// not completed. A report for another placement, such as the banner, changes nothing.
void SecondaryAds::OnSecondaryAdsShowComplete(const std::string& placementId, ads::ShowCompletionState state) {
  const bool completed = state == ads::ShowCompletionState::Completed;
  if (placementId == rewarded_AdUnitID && completed) {
    // A network that reports one show twice pays once.
    if (!m_rewardedShowPending) return;
    // Cleared before the reward callback runs. The first completion finds true, pays and loads the
    // next video; a repeat finds false and returns above, with neither a payout nor another load.
    m_rewardedShowPending = false;
    engine().log().info("Brelin Ads Rewarded Ad Completed");
    AdsHandler* policy = AdsHandler::Instance.get();
    // With no policy or no callback set the payout is skipped, but the next video is still loaded.
    if (policy && policy->RewardedAdCompleteCalback) policy->RewardedAdCompleteCalback();
    network().load(rewarded_AdUnitID, listener());
  } else if (placementId == InterstitaladUnitId && completed) {
    network().load(InterstitaladUnitId, listener());
  } else if (placementId == rewarded_AdUnitID || placementId == InterstitaladUnitId) {
    // A skipped show used the placement up as well: it is not ready until loaded again,
    // so the flag goes down and a new load starts rather than reporting a spent video.
    if (placementId == rewarded_AdUnitID) {
      // A skipped video earns nothing, so the pending mark is dropped and a late completion for
      // the same show cannot pay.
      m_rewardedShowPending = false;
      isRewardedAdLoaded = false;
    } else {
      isAdLoaded = false;
    }
    network().load(placementId, listener());
  }
}

// [Section] Initialisation and the banner

void SecondaryAds::OnInitializationComplete() { engine().log().info("Brelin ads Initialization Completed!"); }

void SecondaryAds::OnInitializationFailed(ads::InitializationError error, const std::string& message) {
  engine().log().info(std::string(ads::errorName(error)) + "Brelin ads Initialization Completed!" + message);
}

// Returns at once; the banner appears from the sequence, possibly some time later.
void SecondaryAds::SecondaryBannerAad() { startSequence(ShowBannerWhenReady()); }

engine::Sequence SecondaryAds::ShowBannerWhenReady() {
  while (!network().isInitialized()) co_await engine::WaitSeconds{BannerRetrySec};
  // Reached without any wait if the network is already initialised. Otherwise the sequence checks
  // again every `BannerRetrySec` seconds, with no limit on the number of tries.
  network().showBanner(BanneradUnitId);
}

void SecondaryAds::HideBannerAd() { network().hideBanner(); }

}  // namespace offroad
