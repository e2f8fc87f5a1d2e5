#pragma once
// What both simulated networks share: the main-thread timeline on the engine's real
// clock, the seeded draws (fill, failure, creative) and the on-screen overlay. The
// primary network adds a callback thread on top (simulated_primary_network.cpp).

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>

#include "platform/ads/ad_overlay.h"
#include "platform/ads/ad_types.h"
#include "platform/ads/secondary_network.h"
#include "platform/ads/simulated_ad_settings.h"

namespace engine {
class Engine;
}

namespace engine::ads {

enum class LoadOutcome {
  Fill,    // an ad
  NoFill,  // the network had none
  Error,   // the request failed
  Empty,   // the network answered with neither (a misbehaving network)
};

class SimulatedTimeline {
 public:
  SimulatedTimeline(Engine& engine, const SimulatedNetworkSettings& settings, uint32_t seed);

  Engine& engine() noexcept { return m_engine; }
  const SimulatedNetworkSettings& settings() const noexcept { return m_settings; }
  double now() const;

  // Main thread: runs `action` on the main thread once the real clock has gone `delaySec` on.
  void at(double delaySec, std::function<void()> action);
  // Main thread: runs every action due by `realTimeSec`, in due order (then in the order
  // they were added), including those that come due while it runs.
  void advanceTo(double realTimeSec);

  // Seeded draws; the same settings and seed give the same run.
  LoadOutcome drawLoad();
  Creative drawCreative(bool test);
  int64_t drawValueMicros();

  AdOverlay& overlay();

 private:
  Engine& m_engine;
  SimulatedNetworkSettings m_settings;
  std::mt19937 m_random;
  std::multimap<std::pair<double, uint64_t>, std::function<void()>> m_due;
  uint64_t m_added = 0;
};

ScreenAnchor screenAnchor(AdPosition position) noexcept;
ScreenAnchor screenAnchor(BannerPosition position) noexcept;

}  // namespace engine::ads
