#pragma once
// The primary network, simulated on this machine: loads are answered after the
// configured latency with an ad, no fill, an error or (when set up to misbehave)
// neither; banners appear on the overlay once loaded; full-screen ads play on it with
// their countdown. Like a real network it calls back on a thread of its own.

#include <memory>

#include "platform/ads/ad_networks.h"
#include "platform/ads/primary_network.h"
#include "platform/ads/simulated_ad_settings.h"

namespace engine::ads {

class SimulatedPrimaryNetwork : public PrimaryNetwork, public ClockedNetwork {
 public:
  SimulatedPrimaryNetwork(Engine& engine, const SimulatedNetworkSettings& settings, uint32_t seed,
                          CallbackTiming timing);
  ~SimulatedPrimaryNetwork() override;

  void setIosAppPauseOnBackground(bool pause) override;
  void setRequestConfiguration(const RequestConfiguration& configuration) override;
  void initialize(std::function<void(const InitializationStatus&)> onComplete) override;
  std::shared_ptr<BannerView> createBannerView(const std::string& adUnitId, AdSize size, AdPosition position) override;
  void loadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                          LoadCallback<InterstitialAd> onLoaded) override;
  void loadRewardedAd(const std::string& adUnitId, const AdRequest& request, LoadCallback<RewardedAd> onLoaded) override;
  void loadAppOpenAd(const std::string& adUnitId, const AdRequest& request, LoadCallback<AppOpenAd> onLoaded) override;
  void openAdInspector(std::function<void(std::optional<AdError>)> onClosed) override;

  void advanceTo(double realTimeSec) override;

  struct Core;  // shared with the ads it made, which outlive nothing but may outlive it

 private:
  std::shared_ptr<Core> m_core;
};

}  // namespace engine::ads
