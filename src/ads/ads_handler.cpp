#include "ads/ads_handler.h"

#include "ads/primary_ads.h"
#include "platform/scene/engine.h"
#include "platform/scene/world.h"

namespace offroad {

void AdsHandler::onCreated() noexcept {
  if (Instance && Instance.get() != this) {
    world().destroy(object());
    return;
  }
  Instance = this;
  world().keepAcrossScenes(object());
}

void AdsHandler::primaryonly() { engine().log().info("ads placeholder: primaryonly"); }

void AdsHandler::PrimaryThenSecondary() { engine().log().info("ads placeholder: PrimaryThenSecondary"); }

void AdsHandler::SecondaryInterstitial() { engine().log().info("ads placeholder: SecondaryInterstitial"); }

void AdsHandler::ShowBannerOnTop() {
  if (PrimaryAds* p = PrimaryAds::Instance()) p->RequestBannerAd();
}

void AdsHandler::ShowLargeBanner() {
  if (PrimaryAds* p = PrimaryAds::Instance()) p->RequestLargeBannerAd();
}

void AdsHandler::HideLargeBanner() {
  if (PrimaryAds* p = PrimaryAds::Instance(); p && p->LargebannerView) p->LargebannerView->Hide();
}

}  // namespace offroad
