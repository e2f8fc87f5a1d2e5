#pragma once
// The primary ad network client: initialises the network once, then loads and shows a
// top banner, a large banner (bottom right), interstitials, rewarded videos and app-open
// ads, reports every network event as a status line and raises scene-bindable events.
// One instance per run, found or created on first use and kept across scene loads.
//
// Threads: the network may call back on a thread of its own. Callbacks write their log
// line at once and hand everything that touches game state (held ads, the reward, the
// ad stopwatch, status text, events) to the main thread through the engine's queue;
// nothing of the client itself is touched off the main thread.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_event.h"
#include "ads/held_ad.h"
#include "platform/ads/primary_network.h"
#include "state/persistent_singleton.h"

namespace engine {
class Text;
}

namespace offroad {

class PrimaryAds : public PersistentSingleton<PrimaryAds> {
  ENGINE_COMPONENT(PrimaryAds)
 public:
  using Clock = std::chrono::system_clock;

  // When true, every ad unit id below is replaced at start by the network's test id.
  bool isTestAdsEnabled = false;
  std::string BannerID = "offroad/primary/banner";
  std::string LargeBannerID = "offroad/primary/large-banner";
  std::string AndroidInterstitalID = "offroad/primary/interstitial";
  std::string AndroidRewardedVideoID = "offroad/primary/rewarded";
  std::string AndroidRewarededInterstitalID = "offroad/primary/rewarded-interstitial";  // no request uses it
  std::string AndroidAppOpenID = "offroad/primary/app-open";
  // The other phone platform's ids; swapped in test mode like the others, never requested.
  std::string IOSBannerID = "offroad/primary/ios/banner";
  std::string IOSInterstitalID = "offroad/primary/ios/interstitial";
  std::string IOSRewardedVideoID = "offroad/primary/ios/rewarded";
  std::string IOSRewarededInterstitalID = "offroad/primary/ios/rewarded-interstitial";
  std::string IOSAppOpenID = "offroad/primary/ios/app-open";

  Clock::duration APPOPEN_TIMEOUT = std::chrono::hours(4);  // how long a loaded app-open ad stays usable
  Clock::time_point appOpenExpireTime{};                     // load time of the held one plus the timeout
  HeldAd<engine::ads::AppOpenAd> appOpenAd;
  HeldAd<engine::ads::BannerView> bannerView;        // the top banner
  HeldAd<engine::ads::BannerView> LargebannerView;   // the large banner
  HeldAd<engine::ads::InterstitialAd> interstitialAd;
  HeldAd<engine::ads::RewardedAd> rewardedAd;
  HeldAd<engine::ads::RewardedAd> rewardedInterstitialAd;  // never set
  float deltaTime = 0;  // smoothed real frame time of the meter, seconds
  bool isShowingAppOpenAd = false;

  // Scene-bindable events (OnAdFailedToShowEvent and OnUserEarnedRewardEvent are never raised).
  AdEvent OnAdLoadedEvent, OnAdFailedToLoadEvent, OnAdOpeningEvent, OnAdFailedToShowEvent, OnUserEarnedRewardEvent,
      OnAdClosedEvent;

  bool showFpsMeter = true;
  engine::Ref<engine::Text> fpsMeter;    // may be unset: the meter is then skipped
  engine::Ref<engine::Text> statusText;  // may be unset: status lines are then only logged

  // The network's published test ids, one banner id for both banner sizes.
  static constexpr const char* TestBannerId = "test/primary/banner";
  static constexpr const char* TestInterstitialId = "test/primary/interstitial";
  static constexpr const char* TestRewardedId = "test/primary/rewarded";
  static constexpr const char* TestRewardedInterstitialId = "test/primary/rewarded-interstitial";
  static constexpr const char* TestAppOpenId = "test/primary/app-open";
  static constexpr const char* SimulatorDeviceId = "SIMULATOR";
  static constexpr const char* TestDeviceId = "6C2F0E7A91B34D58A0C7E19F2B4D6A83";
  static constexpr const char* RequestKeyword = "offroad driving";

  // Banners.
  void RequestBannerAd();
  void HideBannerAd();
  void DestroyBannerAd();
  bool CheckIfBanner() const;  // a live top banner view is held
  void RequestLargeBannerAd();
  void HideLargeBannerAd();
  void DestroyLargeBannerAd();
  bool CheckIfLargeBanner() const;

  // Interstitials.
  void RequestAndLoadInterstitialAd();
  bool IsInterstitialLoaded() const;  // the held interstitial can be shown now
  void ShowInterstitialAd();
  void DestroyInterstitialAd();

  // Rewarded videos.
  void RequestAndLoadRewardedAd();
  bool isRewardedAdLoaded() const;  // the held rewarded ad can be shown now
  void ShowRewardedAd();

  // App-open ads.
  bool IsAppOpenAdAvailable() const;
  bool IfIsAppOpenAdAvailable() const { return IsAppOpenAdAvailable(); }
  void RequestAndLoadAppOpenAd();
  void ShowAppOpenAd();
  void OnAppStateChanged(engine::ads::AppState state);

  void OpenAdInspector();
  void PrintStatus(const std::string& message);
  void HandleInitCompleteAction(const engine::ads::InitializationStatus& initstatus);

  // The "local time" app-open expiry is measured on; tests move it.
  std::function<Clock::time_point()> localNow = [] { return Clock::now(); };

  // The paid-event status line: label, currency and value (no closing parenthesis).
  static std::string paidEventText(const std::string& label, const engine::ads::AdValue& value);

 protected:
  void onFirstFrame() noexcept override;
  void onUpdate() noexcept override;

 private:
  struct Handoff;
  struct RewardedShow;
  Handoff handoff();
  // Any thread: the log line, then the first requests on the main thread.
  static void initializationComplete(const Handoff& h);
  void firstRequests();
  engine::ads::PrimaryNetwork* network();
  engine::ads::AdRequest request() const;
  void useTestIds();
  void requestBanner(HeldAd<engine::ads::BannerView>& slot, const std::string& unitId, engine::ads::AdSize size,
                     engine::ads::AdPosition position);
  void setStatusText(const std::string& message);
  void storeInterstitial(std::shared_ptr<engine::ads::InterstitialAd> ad);
  void storeRewarded(std::shared_ptr<engine::ads::RewardedAd> ad);
  void storeAppOpen(std::shared_ptr<engine::ads::AppOpenAd> ad);
  void rewardedClosed(RewardedShow& show);
  void payRewardOnce(RewardedShow& show);
  void appOpenGone(const std::shared_ptr<engine::ads::AppOpenAd>& ad);

  // The large banner was last hidden rather than asked for. A scene that starts before
  // the network has (a level opened directly) hides a banner that does not exist yet; the
  // one the first requests bring must then stay hidden too.
  bool m_largeBannerHidden = false;
  std::shared_ptr<RewardedShow> m_rewardedShow;  // the state of the held rewarded ad's show
  // The app-open ad on screen, held until it ends even when a newer one replaces it in
  // `appOpenAd`; its own handlers hold it only weakly.
  std::shared_ptr<engine::ads::AppOpenAd> m_showingAppOpen;
};

}  // namespace offroad
