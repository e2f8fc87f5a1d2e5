#pragma once
// The secondary network, simulated on this machine: initialises after a latency (or
// fails to, when set up so), answers placement loads with loaded, no fill or an error,
// plays a loaded placement full screen (a placement whose id names "rewarded" plays as
// a rewarded video, any other as an interstitial), and keeps one banner. It calls its
// listeners on the main thread. A shown placement is used up until it is loaded again.

#include <map>
#include <memory>
#include <string>

#include "platform/ads/ad_networks.h"
#include "platform/ads/secondary_network.h"
#include "platform/ads/simulated_ad_settings.h"
#include "platform/ads/simulated_network_core.h"
#include "platform/core/handle.h"

namespace engine {
class SceneObject;
}

namespace engine::ads {

class SimulatedSecondaryNetwork : public SecondaryNetwork, public ClockedNetwork {
 public:
  SimulatedSecondaryNetwork(Engine& engine, const SimulatedNetworkSettings& settings, uint32_t seed);
  ~SimulatedSecondaryNetwork() override;

  void initialize(const std::string& gameId, bool testMode, std::weak_ptr<InitializationListener> listener) override;
  bool isInitialized() const override { return m_initialized; }
  void load(const std::string& placementId, std::weak_ptr<LoadListener> listener) override;
  void show(const std::string& placementId, std::weak_ptr<ShowListener> listener) override;
  void setBannerPosition(BannerPosition position) override;
  void showBanner(const std::string& placementId) override;
  void hideBanner() override;

  void advanceTo(double realTimeSec) override { m_timeline.advanceTo(realTimeSec); }

  BannerPosition bannerPosition() const noexcept { return m_bannerPosition; }

 private:
  // The simulated network lives in the same frame as its caller; a call it makes
  // after being replaced must find nothing.
  struct Alive {};

  SimulatedTimeline m_timeline;
  std::shared_ptr<Alive> m_alive = std::make_shared<Alive>();
  bool m_initialized = false;
  bool m_initFailed = false;
  bool m_testMode = false;
  std::map<std::string, bool> m_loaded;  // placement id -> ready to show
  BannerPosition m_bannerPosition = BannerPosition::BottomCenter;
  bool m_bannerWanted = false;
  Ref<SceneObject> m_banner;
};

}  // namespace engine::ads
