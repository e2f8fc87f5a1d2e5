/*
 * Runs delayed actions in order of their due time and makes the random choices behind simulated
 * loads. Actions wait in a sorted map until advanceTo takes them from the front, stopping at the
 * first that is not yet due. The draws share one generator, so their order matters: adding,
 * removing or moving a draw changes the results that follow it for a given seed. The screenAnchor
 * overloads translate both networks' banner positions into the overlay's anchors.
 */
#include "platform/ads/simulated_network_core.h"

#include "platform/ads/primary_network.h"
#include "platform/ads/secondary_network.h"
#include "platform/scene/engine.h"

namespace engine::ads {

namespace {

// Made-up advertisers, so a screenshot shows something that reads as an ad.
const Creative Creatives[] = {
    {"Ridgeline Tyres", "All-terrain grip for every trail", {0.85f, 0.42f, 0.12f, 1}, {0.45f, 0.2f, 0.06f, 1}, false},
    {"Canyon Camp Gear", "Tents and stoves built for the backcountry", {0.1f, 0.55f, 0.55f, 1}, {0.04f, 0.25f, 0.3f, 1}, false},
    {"Summit Rally 2", "Race the mountain passes. Free to play.", {0.45f, 0.25f, 0.75f, 1}, {0.12f, 0.1f, 0.35f, 1}, false},
    {"Trailhead Coffee", "Strong enough for a five o'clock start", {0.5f, 0.33f, 0.2f, 1}, {0.2f, 0.12f, 0.08f, 1}, false},
};

}  // namespace

SimulatedTimeline::SimulatedTimeline(Engine& engine, const SimulatedNetworkSettings& settings, uint32_t seed)
    : m_engine(engine), m_settings(settings), m_random(seed) {}

double SimulatedTimeline::now() const { return m_engine.time().realTime(); }

void SimulatedTimeline::at(double delaySec, std::function<void()> action) {
  // The running number breaks ties, so two actions due at the same moment run in the order they
  // were added.
  m_due.emplace(std::make_pair(now() + delaySec, m_added++), std::move(action));
}

void SimulatedTimeline::advanceTo(double realTimeSec) {
  while (!m_due.empty() && m_due.begin()->first.first <= realTimeSec + Time::DueEpsilonSec) {
    // The action is taken out of the map before it runs because it may call at() itself. An entry
    // added that way with no delay is picked up by this same loop.
    auto action = std::move(m_due.begin()->second);
    m_due.erase(m_due.begin());
    action();
  }
}

LoadOutcome SimulatedTimeline::drawLoad() {
  std::uniform_real_distribution<double> share(0.0, 1.0);
  // Both numbers are drawn even when the second goes unused, so a failed load advances the
  // generator just as a filled one does.
  const double failure = share(m_random);
  const double fill = share(m_random);
  if (failure < m_settings.errorRate) return LoadOutcome::Error;
  // The two shares are stacked on one draw. With an error rate of 0.1 and an empty rate of 0.2, a
  // draw of 0.05 is an error, 0.25 is empty, and 0.6 goes on to the fill test.
  if (failure < m_settings.errorRate + m_settings.emptyRate) return LoadOutcome::Empty;
  return fill < m_settings.fillRate ? LoadOutcome::Fill : LoadOutcome::NoFill;
}

Creative SimulatedTimeline::drawCreative(bool test) {
  std::uniform_int_distribution<size_t> pick(0, std::size(Creatives) - 1);
  Creative c = Creatives[pick(m_random)];
  c.test = test;
  return c;
}

int64_t SimulatedTimeline::drawValueMicros() {
  // Both ends can be drawn.
  std::uniform_int_distribution<int64_t> value(200, 4000);
  return value(m_random);
}

AdOverlay& SimulatedTimeline::overlay() { return AdOverlay::of(m_engine); }

ScreenAnchor screenAnchor(AdPosition position) noexcept {
  switch (position) {
    case AdPosition::Top: return ScreenAnchor::Top;
    case AdPosition::Bottom: return ScreenAnchor::Bottom;
    case AdPosition::TopLeft: return ScreenAnchor::TopLeft;
    case AdPosition::TopRight: return ScreenAnchor::TopRight;
    case AdPosition::BottomLeft: return ScreenAnchor::BottomLeft;
    case AdPosition::BottomRight: return ScreenAnchor::BottomRight;
    // Leaves the switch for the shared return below, which also catches a value outside the
    // enumeration.
    case AdPosition::Center: break;
  }
  return ScreenAnchor::Center;
}

ScreenAnchor screenAnchor(BannerPosition position) noexcept {
  switch (position) {
    case BannerPosition::TopLeft: return ScreenAnchor::TopLeft;
    case BannerPosition::TopCenter: return ScreenAnchor::Top;
    case BannerPosition::TopRight: return ScreenAnchor::TopRight;
    case BannerPosition::BottomLeft: return ScreenAnchor::BottomLeft;
    case BannerPosition::BottomCenter: return ScreenAnchor::Bottom;
    case BannerPosition::BottomRight: return ScreenAnchor::BottomRight;
    case BannerPosition::Center: break;
  }
  // Out-of-range values from a settings file land in the middle rather than nowhere.
  return ScreenAnchor::Center;
}

}  // namespace engine::ads
