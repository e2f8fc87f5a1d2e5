/*
 * Answers initialise, load, show and banner requests by putting the replies on m_timeline, with a
 * latency from the settings or with none. Random outcomes are drawn when a request is made, while
 * the flags that a load or an initialisation sets change when its answer comes due. Show needs a
 * finished initialisation and a loaded placement before it hands an ad to the timeline's overlay.
 * Listeners are held weakly, so one that has gone is skipped while the network's own state still
 * moves on.
 */
#include "platform/ads/simulated_secondary_network.h"

#include <algorithm>
#include <cctype>

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace engine::ads {

namespace {

// Matches in any letter case and anywhere in the id, so "Main_REWARDED_2" counts. The unsigned
// char keeps negative values, which tolower does not allow, away from it.
bool namesRewarded(const std::string& placementId) {
  std::string lower(placementId);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("rewarded") != std::string::npos;
}

}  // namespace

SimulatedSecondaryNetwork::SimulatedSecondaryNetwork(Engine& engine, const SimulatedNetworkSettings& settings,
                                                     uint32_t seed)
    : m_timeline(engine, settings, seed) {}

SimulatedSecondaryNetwork::~SimulatedSecondaryNetwork() {
  // The banner object belongs to the world and would otherwise stay there after the network is
  // gone.
  if (SceneObject* banner = m_banner.get()) banner->world().destroyImmediate(*banner);
}

void SimulatedSecondaryNetwork::initialize(const std::string&, bool testMode,
                                           std::weak_ptr<InitializationListener> listener) {
  m_testMode = testMode;
  m_timeline.at(m_timeline.settings().initLatencySec, [this, listener] {
    if (m_timeline.settings().initFails) {
      m_initFailed = true;
      if (auto l = listener.lock())
        l->OnInitializationFailed(InitializationError::InternalError, "Simulated initialisation failure.");
      return;
    }
    m_initialized = true;
    if (auto l = listener.lock()) l->OnInitializationComplete();
  });
}

void SimulatedSecondaryNetwork::load(const std::string& placementId, std::weak_ptr<LoadListener> listener) {
  const LoadOutcome outcome = m_timeline.drawLoad();
  m_timeline.at(m_timeline.settings().loadLatencySec, [this, placementId, listener, outcome] {
    auto l = listener.lock();
    // Only a failed initialisation overrides the drawn outcome; a load due while initialisation is
    // still running keeps it, and show makes its own check.
    if (m_initFailed) {
      if (l) l->OnSecondaryAdsFailedToLoad(placementId, LoadError::InitializeFailed, "The network is not initialised.");
      return;
    }
    if (outcome == LoadOutcome::Fill) {
      m_loaded[placementId] = true;
      if (l) l->OnSecondaryAdsAdLoaded(placementId);
      return;
    }
    // A failed load also takes back the readiness an earlier load gave the same placement.
    m_loaded[placementId] = false;
    if (!l) return;
    if (outcome == LoadOutcome::NoFill) {
      l->OnSecondaryAdsFailedToLoad(placementId, LoadError::NoFill, "No fill for placement " + placementId + ".");
    } else {
      l->OnSecondaryAdsFailedToLoad(placementId, LoadError::InternalError, "Internal error.");
    }
  });
}

void SimulatedSecondaryNetwork::show(const std::string& placementId, std::weak_ptr<ShowListener> listener) {
  auto fail = [this, placementId, listener](ShowError error, std::string message) {
    m_timeline.at(0, [placementId, listener, error, message] {
      if (auto l = listener.lock()) l->OnSecondaryAdsShowFailure(placementId, error, message);
    });
  };
  if (!m_initialized) return fail(ShowError::NotInitialized, "The network is not initialised.");
  auto found = m_loaded.find(placementId);
  if (found == m_loaded.end() || !found->second)
    return fail(ShowError::NotReady, "Placement " + placementId + " is not ready.");

  FullScreenShow show;
  const bool rewarded = namesRewarded(placementId);
  show.kind = rewarded ? FullScreenKind::Rewarded : FullScreenKind::Interstitial;
  show.seconds = rewarded ? m_timeline.settings().rewardedSec : m_timeline.settings().interstitialSec;
  show.creative = m_timeline.drawCreative(m_testMode);
  std::weak_ptr<Alive> alive = m_alive;
  // The overlay holds this callback and may close the ad after the network is gone, so the weak
  // token is tested before this is touched.
  show.onClosed = [this, alive, placementId, listener](bool watchedToEnd) {
    if (alive.expired()) return;
    const ShowCompletionState state = watchedToEnd ? ShowCompletionState::Completed : ShowCompletionState::Skipped;
    m_timeline.at(0, [placementId, listener, state] {
      if (auto l = listener.lock()) l->OnSecondaryAdsShowComplete(placementId, state);
    });
  };
  // The placement is spent only after the overlay has accepted the ad, so a refusal because
  // another is showing leaves it loaded for a later try.
  if (!m_timeline.overlay().showFullScreen(std::move(show)))
    return fail(ShowError::AlreadyShowing, "Another ad is showing.");
  found->second = false;  // used up
  m_timeline.at(0, [placementId, listener] {
    if (auto l = listener.lock()) l->OnSecondaryAdsShowStart(placementId);
  });
}

void SimulatedSecondaryNetwork::setBannerPosition(BannerPosition position) {
  m_bannerPosition = position;
  if (SceneObject* banner = m_banner.get()) AdOverlay::placeBanner(*banner, screenAnchor(position));
}

void SimulatedSecondaryNetwork::showBanner(const std::string&) {
  m_bannerWanted = true;
  if (SceneObject* banner = m_banner.get()) {
    banner->setActive(true);
    return;
  }
  const LoadOutcome outcome = m_timeline.drawLoad();
  const Creative creative = m_timeline.drawCreative(m_testMode);
  m_timeline.at(m_timeline.settings().loadLatencySec, [this, outcome, creative] {
    // Two calls within the latency can both get here, and the second stops if m_banner is set. A
    // miss leaves no banner, so the next showBanner asks again.
    if (outcome != LoadOutcome::Fill || m_banner || !m_initialized) return;
    SceneObject& banner = m_timeline.overlay().addBanner("SecondaryBanner", AdSize::banner().width,
                                                         AdSize::banner().height, screenAnchor(m_bannerPosition),
                                                         creative);
    // hideBanner may have been called during the latency; the banner is then made but stays
    // inactive.
    banner.setActive(m_bannerWanted);
    m_banner = &banner;
  });
}

void SimulatedSecondaryNetwork::hideBanner() {
  m_bannerWanted = false;
  // The object is kept, so a later showBanner turns it on at once without another load.
  if (SceneObject* banner = m_banner.get()) banner->setActive(false);
}

}  // namespace engine::ads
