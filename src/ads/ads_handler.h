#pragma once
// The ad placement policy: the one place that decides which network serves an
// interstitial or a rewarded video, falls back from the primary network to the
// secondary one where an operation says so, schedules the reload of a shown primary
// interstitial, holds the callback that pays a rewarded video and runs the short
// app-open sequence. It never loads or shows an ad itself; it calls the two clients.
//
// One persistent object carries it; callers reach it through `Instance`. Every
// operation is fire-and-forget: an ad that is not ready is dropped.

#include <functional>
#include <string>

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class SceneObject;
}

namespace offroad {

class AdsHandler : public engine::Component {
  ENGINE_COMPONENT(AdsHandler)
 public:
  engine::Ref<engine::SceneObject> AppopenAdDialog;    // shown for 0.9 s before an app-open ad
  engine::Ref<engine::SceneObject> AdCountdownDialog;  // activating it starts the countdown
  // What a finished rewarded video pays; set by AssingRewardedforAd, never cleared.
  std::function<void()> RewardedAdCompleteCalback;
  std::string sceneName;  // scene data; nothing reads it

  inline static engine::Ref<AdsHandler> Instance;

  static constexpr double InterstitialReloadDelaySec = 1.2;
  static constexpr double DelayedInterstitialSec = 1.0;
  static constexpr double AppOpenDialogSec = 0.9;

  // Interstitials.
  void primaryonly();
  void InvokedPrimaryOnly();
  void PrimaryThenSecondary();
  void SecondaryInterstitial();
  void SecondaryOnly();
  void PreloadPrimaryInterstitial();

  // Rewarded videos. Callers register the reward right before they show one.
  void ShowRewardedVideo();
  void SecondaryRewardedAd();
  void ShowPrimaryRewardedOnly();
  void ShowSecondaryRewardedOnly();
  void AssingRewardedforAd(std::function<void()> temp);
  void OnUserEarnedRewardCalled();

  // Banners.
  void ShowBannerOnTop();
  void HideTopBanner();
  void ShowLargeBanner();
  void HideLargeBanner();
  void ShowSecondaryBanner();

  // App-open sequence and the countdown panel.
  void ShowAppOpenAd();
  void AppOpenAd();
  void ActivateCountingPanel();

 protected:
  void onCreated() noexcept override;
  void onFirstFrame() noexcept override;

 private:
  static bool primaryInterstitialReady();
  static bool primaryRewardedReady();
  void showPrimaryInterstitialAndReload();
};

}  // namespace offroad
