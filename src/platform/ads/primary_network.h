#pragma once
// The primary ad network as the game reaches it: banners, interstitials, rewarded and
// app-open ads, and an ad inspector. A phone build puts the real network behind this
// interface; desktop runs use the simulated one (simulated_primary_network.h).
//
// Threads: every callback and event below may arrive on a thread of the network's own,
// never assume the main thread. Everything else is called from the main thread. Events
// are set on the main thread before the ad is loaded (banners) or shown (full-screen
// ads) and are not changed while the network may call them.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/ad_types.h"

namespace engine::ads {

struct BannerEvents {
  std::function<void()> onBannerAdLoaded;
  std::function<void(const AdError&)> onBannerAdLoadFailed;
  std::function<void()> onAdFullScreenContentOpened;  // the viewer opened the banner's content
  std::function<void()> onAdFullScreenContentClosed;
  std::function<void(const AdValue&)> onAdPaid;
};

// A banner on the screen. A loaded banner shows itself until hidden or destroyed.
class BannerView {
 public:
  virtual ~BannerView() = default;
  BannerEvents events;
  virtual void loadAd(const AdRequest& request) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;  // keeps the view; show() brings it back
  virtual void destroy() = 0;  // removes it for good; calls on it afterwards are not allowed
};

struct FullScreenEvents {
  std::function<void(const AdError&)> onAdFullScreenContentFailed;
  std::function<void()> onAdFullScreenContentOpened;
  std::function<void()> onAdFullScreenContentClosed;
  std::function<void()> onAdImpressionRecorded;
  std::function<void(const AdValue&)> onAdPaid;
};

// A loaded interstitial, rewarded or app-open ad. Each can be shown once.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  FullScreenEvents events;
  // Loaded, not shown yet and not destroyed.
  virtual bool canShowAd() const = 0;
  // The network's description of the response that filled the ad.
  virtual std::string responseInfo() const = 0;
  // Frees the ad; calls on it afterwards are not allowed.
  virtual void destroy() = 0;
};

class InterstitialAd : public FullScreenAd {
 public:
  virtual void show() = 0;
};

class RewardedAd : public FullScreenAd {
 public:
  // `onUserEarnedReward` runs (on the network's thread) when the viewer has earned it.
  virtual void show(std::function<void(const Reward&)> onUserEarnedReward) = 0;
};

class AppOpenAd : public FullScreenAd {
 public:
  virtual void show() = 0;
};

// Exactly one of the two is set when the network behaves; the game also copes with neither.
template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, std::optional<AdError> error)>;

class PrimaryNetwork {
 public:
  virtual ~PrimaryNetwork() = default;
  // Whether the app pauses while a full-screen ad shows (honoured on one phone system only).
  virtual void setIosAppPauseOnBackground(bool pause) = 0;
  virtual void setRequestConfiguration(const RequestConfiguration& configuration) = 0;
  virtual void initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;
  virtual std::shared_ptr<BannerView> createBannerView(const std::string& adUnitId, AdSize size,
                                                       AdPosition position) = 0;
  virtual void loadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                  LoadCallback<InterstitialAd> onLoaded) = 0;
  virtual void loadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                              LoadCallback<RewardedAd> onLoaded) = 0;
  virtual void loadAppOpenAd(const std::string& adUnitId, const AdRequest& request,
                             LoadCallback<AppOpenAd> onLoaded) = 0;
  // The callback gets an error, or none when the inspector opened.
  virtual void openAdInspector(std::function<void(std::optional<AdError>)> onClosed) = 0;
};

}  // namespace engine::ads
