#include "ads/primary_ads.h"

#include "platform/scene/engine.h"

namespace offroad {

void PrimaryAds::RequestBannerAd() { engine().log().info("ads placeholder: RequestBannerAd"); }

void PrimaryAds::RequestLargeBannerAd() { engine().log().info("ads placeholder: RequestLargeBannerAd"); }

}  // namespace offroad
