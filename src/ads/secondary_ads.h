#pragma once
// The secondary ad network client, the fallback of the ad policy: initialises the
// network with a game id, loads a banner, an interstitial and a rewarded placement
// shortly after start, shows the full-screen ones on request, keeps two readiness
// flags from the load callbacks, pays the reward when a rewarded video is watched to
// the end, and reloads a placement after a show. One instance per run, found or
// created on first use and kept across scene loads.
//
// The network's listener calls are handled on the main thread; one that arrives on
// another thread is handed over through the engine's queue first.

#include <memory>
#include <string>

#include "platform/ads/secondary_network.h"
#include "platform/scene/sequence.h"
#include "state/persistent_singleton.h"

namespace offroad {

class SecondaryAds : public PersistentSingleton<SecondaryAds> {
  ENGINE_COMPONENT(SecondaryAds)
 public:
  static constexpr const char* DefaultPlacementId = "offroad_video";

  std::string SecondaryAdId;  // game id passed at initialisation (scene value)
  bool isTestMode = true;
  std::string androidAdUnitId = "5102731";
  std::string iOSAdUnitId = "5102730";
  // Working placement ids, copied from the configured ones at start.
  std::string BanneradUnitId;
  std::string InterstitaladUnitId;
  std::string rewarded_AdUnitID;
  // Configured placement ids.
  std::string RewardedAndroidAdUnitId = DefaultPlacementId;
  std::string InterstitialAndroidAdUnitId = DefaultPlacementId;
  std::string BannerAndroidAdUnitId = DefaultPlacementId;
  int32_t BannerPosition = 0;  // one of the network's banner positions (0 top left)
  bool isAdLoaded = false;          // a placement other than the rewarded one has loaded
  bool isRewardedAdLoaded = false;  // the rewarded placement has loaded

  static constexpr double FirstLoadDelaySec = 0.7;
  static constexpr double BannerRetrySec = 0.5;

  void ShowSecondaryRewardedAd();
  bool IsSecondaryinterstitalAvailable();
  void ShowSecondaryInterstitial();
  bool SecondaryRewardedAdReady() const { return isRewardedAdLoaded; }
  void LoadAd();
  void SecondaryBannerAad();
  void HideBannerAd();

  // Listener calls (main thread).
  void OnInitializationComplete();
  void OnInitializationFailed(engine::ads::InitializationError error, const std::string& message);
  void OnSecondaryAdsAdLoaded(const std::string& placementId);
  void OnSecondaryAdsFailedToLoad(const std::string& placementId, engine::ads::LoadError error,
                                  const std::string& message);
  void OnSecondaryAdsShowFailure(const std::string& placementId, engine::ads::ShowError error,
                                 const std::string& message);
  void OnSecondaryAdsShowStart(const std::string& placementId);
  void OnSecondaryAdsShowClick(const std::string& placementId);
  void OnSecondaryAdsShowComplete(const std::string& placementId, engine::ads::ShowCompletionState state);

 protected:
  void onFirstFrame() noexcept override;

 private:
  class Listener;
  engine::ads::SecondaryNetwork& network();
  engine::Sequence ShowBannerWhenReady();
  std::shared_ptr<Listener> listener();

  std::shared_ptr<Listener> m_listener;
  bool m_rewardedShowPending = false;  // a rewarded show was started and has not paid yet
};

}  // namespace offroad
