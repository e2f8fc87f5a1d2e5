#pragma once
// The ad networks of a run, one engine service: the primary and the secondary network
// and the secondary network's banner manager. The game picks its backends at start (the
// simulated networks on desktop, see simulated_ad_settings.h); until something is
// picked, no network is reachable and nothing loads. Backends that
// keep time (the simulated ones) are advanced at the start of every frame, before the
// main-thread queue runs, so what their callbacks hand over runs in that same frame.

#include <memory>
#include <string>

#include "platform/ads/primary_network.h"
#include "platform/ads/secondary_network.h"
#include "platform/scene/engine.h"

namespace engine::ads {

struct SimulatedAdSettings;

// A backend that runs on the engine's real-time clock.
class ClockedNetwork {
 public:
  virtual ~ClockedNetwork() = default;
  // Main thread, once per frame: everything due by `realTimeSec` happens now.
  virtual void advanceTo(double realTimeSec) = 0;
};

// The secondary network package's banner manager: shows that package's own banner.
struct SecondaryBannerManager {
  bool showBanner = true;                                // off: ShowBanner hides it instead
  BannerPosition position = BannerPosition::BottomCenter;
  std::string bannerPlacementId = "offroad_banner";
  void ShowBanner(SecondaryNetwork& network) const;
};

class AdNetworks : public Subsystem {
 public:
  // The service of `engine`, added the first time it is asked for.
  static AdNetworks& of(Engine& engine);
  explicit AdNetworks(Engine& engine) : m_engine(engine) {}
  ~AdNetworks() override;

  // The backends; made from the settings on first use unless set before.
  PrimaryNetwork& primary();
  SecondaryNetwork& secondary();
  SecondaryBannerManager& secondaryBannerManager() noexcept { return m_bannerManager; }

  // Puts in other backends (a phone build, tests). A clocked one is advanced each frame.
  void setPrimary(std::unique_ptr<PrimaryNetwork> network);
  void setSecondary(std::unique_ptr<SecondaryNetwork> network);
  // Makes both simulated networks from `settings`, replacing any made before.
  void useSimulated(const SimulatedAdSettings& settings);

  void onFrameStart(Engine& engine) override;

 private:
  void makeDefaults();

  Engine& m_engine;
  std::unique_ptr<PrimaryNetwork> m_primary;
  std::unique_ptr<SecondaryNetwork> m_secondary;
  // The backends that keep time, found once when set rather than every frame.
  ClockedNetwork* m_clockedPrimary = nullptr;
  ClockedNetwork* m_clockedSecondary = nullptr;
  SecondaryBannerManager m_bannerManager;
};

}  // namespace engine::ads
