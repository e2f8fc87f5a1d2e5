/*
 * Holds the two ad backends of an engine and hands them out, filling a gap with silent ones that
 * never answer. Setting a backend destroys the one before it, so a reference taken earlier from
 * primary or secondary must not be kept across a swap. Each setter also works out whether its
 * backend keeps time, and onFrameStart advances those that do.
 */
#include "platform/ads/ad_networks.h"

#include "platform/ads/simulated_ad_settings.h"
#include "platform/ads/simulated_primary_network.h"
#include "platform/ads/simulated_secondary_network.h"

namespace engine::ads {

namespace {

// No network reachable: nothing ever loads, so every ad stays not ready. What a run
// has until it picks its networks (tests that do not care about ads).
class SilentPrimary : public PrimaryNetwork {
 public:
  void setIosAppPauseOnBackground(bool) override {}
  void setRequestConfiguration(const RequestConfiguration&) override {}
  // The completion callback is dropped, so code that waits for it before loading ads never goes
  // on.
  void initialize(std::function<void(const InitializationStatus&)>) override {}
  // There is no view to hand out, so callers must test the result before using it.
  std::shared_ptr<BannerView> createBannerView(const std::string&, AdSize, AdPosition) override { return nullptr; }
  void loadInterstitialAd(const std::string&, const AdRequest&, LoadCallback<InterstitialAd>) override {}
  void loadRewardedAd(const std::string&, const AdRequest&, LoadCallback<RewardedAd>) override {}
  void loadAppOpenAd(const std::string&, const AdRequest&, LoadCallback<AppOpenAd>) override {}
  void openAdInspector(std::function<void(std::optional<AdError>)>) override {}
};

class SilentSecondary : public SecondaryNetwork {
 public:
  void initialize(const std::string&, bool, std::weak_ptr<InitializationListener>) override {}
  bool isInitialized() const override { return false; }
  void load(const std::string&, std::weak_ptr<LoadListener>) override {}
  void show(const std::string&, std::weak_ptr<ShowListener>) override {}
  void setBannerPosition(BannerPosition) override {}
  void showBanner(const std::string&) override {}
  void hideBanner() override {}
};

}  // namespace

void SecondaryBannerManager::ShowBanner(SecondaryNetwork& network) const {
  if (!showBanner) {
    network.hideBanner();
    return;
  }
  network.setBannerPosition(position);
  network.showBanner(bannerPlacementId);
}

AdNetworks& AdNetworks::of(Engine& engine) {
  if (auto* existing = engine.subsystem<AdNetworks>()) return *existing;
  return engine.addSubsystem(std::make_unique<AdNetworks>(engine));
}

AdNetworks::~AdNetworks() = default;

void AdNetworks::makeDefaults() {
  // Each side is filled on its own, so a run that set just one backend keeps it.
  if (!m_primary) setPrimary(std::make_unique<SilentPrimary>());
  if (!m_secondary) setSecondary(std::make_unique<SilentSecondary>());
}

PrimaryNetwork& AdNetworks::primary() {
  makeDefaults();
  return *m_primary;
}

SecondaryNetwork& AdNetworks::secondary() {
  makeDefaults();
  return *m_secondary;
}

void AdNetworks::setPrimary(std::unique_ptr<PrimaryNetwork> network) {
  m_primary = std::move(network);
  // Null for a backend that keeps no time. It has to be renewed with every swap, or onFrameStart
  // would call into the network destroyed by the assignment above.
  m_clockedPrimary = dynamic_cast<ClockedNetwork*>(m_primary.get());
}

void AdNetworks::setSecondary(std::unique_ptr<SecondaryNetwork> network) {
  m_secondary = std::move(network);
  m_clockedSecondary = dynamic_cast<ClockedNetwork*>(m_secondary.get());
}

void AdNetworks::useSimulated(const SimulatedAdSettings& settings) {
  // Different seeds, so the two networks do not draw the same sequence.
  setPrimary(std::make_unique<SimulatedPrimaryNetwork>(m_engine, settings.primary, settings.seed, settings.callbacks));
  // XOR with a nonzero constant never gives the same seed back: 0 becomes 0x9E3779B9 and 1 becomes
  // 0x9E3779B8.
  setSecondary(std::make_unique<SimulatedSecondaryNetwork>(m_engine, settings.secondary, settings.seed ^ 0x9E3779B9u));
}

void AdNetworks::onFrameStart(Engine&) {
  // Read once, so both networks advance to the same moment.
  const double now = m_engine.time().realTime();
  if (m_clockedPrimary) m_clockedPrimary->advanceTo(now);
  if (m_clockedSecondary) m_clockedSecondary->advanceTo(now);
}

}  // namespace engine::ads
