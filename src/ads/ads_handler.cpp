/*
 * Routes each ad request to the primary or the secondary client and drops it when neither can
 * serve. The clients are looked up anew on each call and may be null, so an absent client counts
 * as one with no ad ready. Work that must wait, such as a preload after a show or the ad behind
 * the app-open dialog, is queued with invoke on this component, which lives on across scene
 * changes.
 */
#include "ads/ads_handler.h"

#include "ads/primary_ads.h"
#include "ads/rewards_script.h"
#include "ads/secondary_ads.h"
#include "platform/ads/ad_networks.h"
#include "platform/scene/application.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace offroad {

// [Section] Creation

void AdsHandler::onCreated() noexcept {
  if (Instance && Instance.get() != this) {
    // The copy stays in its scene and is never used.
    engine().log().error("Already Instance defined");
    // Returning before the assignment leaves Instance on the first handler and keeps the copy from
    // being carried across scenes.
    return;
  }
  Instance = this;
  world().keepAcrossScenes(object());
}

void AdsHandler::onFirstFrame() noexcept { engine().app().setSleepTimeout(engine::SleepTimeout::NeverSleep); }

// [Section] Readiness

bool AdsHandler::primaryInterstitialReady() {
  PrimaryAds* primary = PrimaryAds::Instance();
  return primary && primary->IsInterstitialLoaded();
}

bool AdsHandler::primaryRewardedReady() {
  PrimaryAds* primary = PrimaryAds::Instance();
  return primary && primary->isRewardedAdLoaded();
}

// [Section] Interstitials

void AdsHandler::showPrimaryInterstitialAndReload() {
  // No null check here: callers must have seen primaryInterstitialReady() return true, which also
  // proves that the client exists.
  PrimaryAds::Instance()->ShowInterstitialAd();
  // Queued 1.2 s after the show call, without waiting for word that the ad was closed.
  invoke(ENGINE_OP(AdsHandler::PreloadPrimaryInterstitial), InterstitialReloadDelaySec);
}

void AdsHandler::primaryonly() {
  if (primaryInterstitialReady()) showPrimaryInterstitialAndReload();
}

void AdsHandler::InvokedPrimaryOnly() { invoke(ENGINE_OP(AdsHandler::primaryonly), DelayedInterstitialSec); }

void AdsHandler::PrimaryThenSecondary() {
  if (primaryInterstitialReady()) {
    showPrimaryInterstitialAndReload();
    // Without this return one request could show an interstitial from both networks.
    return;
  }
  SecondaryAds* secondary = SecondaryAds::Instance();
  if (secondary && secondary->IsSecondaryinterstitalAvailable()) secondary->ShowSecondaryInterstitial();
}

void AdsHandler::SecondaryInterstitial() {
  // Despite the name, the primary goes first here too; the secondary is asked only when the
  // primary is not ready.
  if (primaryInterstitialReady()) {
    PrimaryAds::Instance()->ShowInterstitialAd();
    return;
  }
  SecondaryAds* secondary = SecondaryAds::Instance();
  if (secondary && secondary->IsSecondaryinterstitalAvailable()) secondary->ShowSecondaryInterstitial();
}

void AdsHandler::SecondaryOnly() {
  SecondaryAds* secondary = SecondaryAds::Instance();
  if (secondary && secondary->IsSecondaryinterstitalAvailable()) secondary->ShowSecondaryInterstitial();
}

void AdsHandler::PreloadPrimaryInterstitial() {
  if (PrimaryAds* primary = PrimaryAds::Instance()) primary->RequestAndLoadInterstitialAd();
}

// [Section] Rewarded videos

void AdsHandler::ShowRewardedVideo() {
  if (primaryRewardedReady()) {
    PrimaryAds::Instance()->ShowRewardedAd();
    return;
  }
  SecondaryAds* secondary = SecondaryAds::Instance();
  if (secondary && secondary->isRewardedAdLoaded) secondary->ShowSecondaryRewardedAd();
}

void AdsHandler::SecondaryRewardedAd() {
  SecondaryAds* secondary = SecondaryAds::Instance();
  if (secondary && secondary->isRewardedAdLoaded) secondary->ShowSecondaryRewardedAd();
}

void AdsHandler::ShowPrimaryRewardedOnly() {
  // Unlike ShowRewardedVideo, this neither checks readiness nor falls back; an existing client
  // gets the call either way.
  if (PrimaryAds* primary = PrimaryAds::Instance()) primary->ShowRewardedAd();
}

void AdsHandler::ShowSecondaryRewardedOnly() {
  if (SecondaryAds* secondary = SecondaryAds::Instance()) secondary->ShowSecondaryRewardedAd();
}

void AdsHandler::AssingRewardedforAd(std::function<void()> temp) {
  // There is a single slot, so a new registration replaces the one before it, even if that one's
  // video has not finished.
  RewardedAdCompleteCalback = std::move(temp);
}

void AdsHandler::OnUserEarnedRewardCalled() {
  // The reward goes through RewardsScript, not straight to the callback held here; without an
  // instance nothing happens.
  if (RewardsScript* rewards = RewardsScript::Instance()) rewards->GiveReward();
}

// [Section] Banners

void AdsHandler::ShowBannerOnTop() {
  if (PrimaryAds* primary = PrimaryAds::Instance()) primary->RequestBannerAd();
}

void AdsHandler::HideTopBanner() {
  if (PrimaryAds* primary = PrimaryAds::Instance()) primary->HideBannerAd();
}

void AdsHandler::ShowLargeBanner() {
  if (PrimaryAds* primary = PrimaryAds::Instance()) primary->RequestLargeBannerAd();
}

void AdsHandler::HideLargeBanner() {
  if (PrimaryAds* primary = PrimaryAds::Instance()) primary->HideLargeBannerAd();
}

void AdsHandler::ShowSecondaryBanner() {
  // Banners of the secondary network bypass SecondaryAds and go directly to the engine's banner
  // manager.
  auto& networks = engine::ads::AdNetworks::of(engine());
  networks.secondaryBannerManager().ShowBanner(networks.secondary());
}

// [Section] App-open sequence and the countdown

void AdsHandler::ShowAppOpenAd() {
  PrimaryAds* primary = PrimaryAds::Instance();
  if (primary && primary->IsAppOpenAdAvailable()) {
    if (engine::SceneObject* dialog = AppopenAdDialog.get()) {
      dialog->setActive(true);
    } else {
      // A missing dialog is only logged; the ad still follows after the same 0.9 s.
      engine().log().error("AdsHandler: AppopenAdDialog missing");
    }
    invoke(ENGINE_OP(AdsHandler::AppOpenAd), AppOpenDialogSec);
    return;
  }
  engine().log().info("$AppOpen Ad not available!");
}

void AdsHandler::AppOpenAd() {
  // Hidden before the client is looked up, so the dialog closes even if the client has gone during
  // the wait.
  if (engine::SceneObject* dialog = AppopenAdDialog.get()) dialog->setActive(false);
  if (PrimaryAds* primary = PrimaryAds::Instance()) primary->ShowAppOpenAd();
}

void AdsHandler::ActivateCountingPanel() {
  if (engine::SceneObject* dialog = AdCountdownDialog.get()) {
    dialog->setActive(true);
  } else {
    engine().log().error("AdsHandler: AdCountdownDialog missing");
  }
}

}  // namespace offroad
