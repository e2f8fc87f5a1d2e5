/*
 * Answers ad requests in two stages: an action on the main-thread timeline waits out the latency
 * and does the work, then the caller's callback is posted to the callback worker. Both stages live
 * in Core, which the network owns and which banners, full-screen ads and pending actions reach
 * through weak pointers. The outcome, creative and value of a load are drawn when it is requested,
 * so the order of requests fixes the results. A full-screen ad can be shown once, while a banner
 * can be loaded again and swaps its view on each fill.
 */
#include "platform/ads/simulated_primary_network.h"

#include "platform/ads/callback_worker.h"
#include "platform/ads/simulated_network_core.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace engine::ads {

// [Section] Core

struct SimulatedPrimaryNetwork::Core {
  // Frame timing is passed to the worker as true, free timing as false.
  Core(Engine& engine, const SimulatedNetworkSettings& settings, uint32_t seed, CallbackTiming timing)
      : timeline(engine, settings, seed), worker(std::make_unique<CallbackWorker>(timing == CallbackTiming::Frame)) {}
  // The callback thread stops before anything it might still be running with goes.
  ~Core() { worker.reset(); }

  // Runs `callback` on the callback thread.
  void callBack(std::function<void()> callback) {
    // Unset callbacks are dropped here, so callers can pass an event handler on without testing it
    // first.
    if (callback) worker->post(std::move(callback));
  }
  AdError errorFor(LoadOutcome outcome) const {
    // Whatever is not a no-fill gets the network error, so an Empty passed in here would be
    // reported as code 2.
    return outcome == LoadOutcome::NoFill ? AdError{3, "No fill."} : AdError{2, "Network error."};
  }
  // Searching backwards from position 0 can only match at the start, which makes this a prefix
  // test: "test/banner" passes, "my/test/banner" does not.
  static bool isTestUnit(const std::string& unitId) { return unitId.rfind("test/", 0) == 0; }

  SimulatedTimeline timeline;
  RequestConfiguration configuration;
  bool pauseOnBackground = false;
  std::unique_ptr<CallbackWorker> worker;
};

namespace {

using Core = SimulatedPrimaryNetwork::Core;

// [Section] Banners

class SimulatedBanner : public BannerView, public std::enable_shared_from_this<SimulatedBanner> {
 public:
  // The banner must be owned by a shared_ptr, as createBannerView arranges, because loadAd takes a
  // weak pointer to itself.
  SimulatedBanner(std::weak_ptr<Core> core, std::string unitId, AdSize size, AdPosition position)
      : m_core(std::move(core)), m_unitId(std::move(unitId)), m_size(size), m_position(position) {}

  void loadAd(const AdRequest&) override {
    auto core = m_core.lock();
    if (!core || m_destroyed) return;
    const LoadOutcome outcome = core->timeline.drawLoad();
    const Creative creative = core->timeline.drawCreative(Core::isTestUnit(m_unitId));
    const int64_t value = core->timeline.drawValueMicros();
    // A waiting answer does not keep the banner alive; if the owner lets go of it first, the
    // answer is dropped without a callback.
    std::weak_ptr<SimulatedBanner> self = weak_from_this();
    core->timeline.at(core->timeline.settings().loadLatencySec, [self, outcome, creative, value] {
      if (auto banner = self.lock()) banner->answer(outcome, creative, value);
    });
  }
  void show() override {
    // Remembered as well as applied, so that a show or hide made before the ad arrives still
    // decides whether the new view starts active.
    m_hidden = false;
    if (SceneObject* view = m_view.get()) view->setActive(true);
  }
  void hide() override {
    m_hidden = true;
    if (SceneObject* view = m_view.get()) view->setActive(false);
  }
  void destroy() override {
    // This is final: answers still on their way and later loads are ignored from here on.
    m_destroyed = true;
    removeView();
  }

 private:
  std::string viewName() const {
    if (m_size.width == AdSize::mediumRectangle().width && m_size.height == AdSize::mediumRectangle().height)
      return "LargeBanner";
    // Only the plain Top position gives "TopBanner"; the top corners are named "Banner" like the
    // rest.
    return m_position == AdPosition::Top ? "TopBanner" : "Banner";
  }
  void removeView() {
    if (SceneObject* view = m_view.get()) view->world().destroyImmediate(*view);
    m_view.reset();
  }
  // Runs on the main thread from the timeline, where the view can be created and destroyed
  // directly. Both checks are repeated because the banner may have been destroyed during the
  // latency.
  void answer(LoadOutcome outcome, const Creative& creative, int64_t value) {
    auto core = m_core.lock();
    if (!core || m_destroyed) return;
    if (outcome != LoadOutcome::Fill) {
      // A banner answers every load with an ad or an error.
      const AdError error = core->errorFor(outcome == LoadOutcome::Empty ? LoadOutcome::Error : outcome);
      // The handler is copied into the posted call, so the callback thread does not touch the
      // banner, which may be gone or have other handlers by then.
      if (auto failed = events.onBannerAdLoadFailed) core->callBack([failed, error] { failed(error); });
      return;
    }
    // The old view goes only once a new ad has arrived, so a failed reload leaves the previous
    // banner on screen.
    removeView();
    SceneObject& view = core->timeline.overlay().addBanner(viewName(), m_size.width, m_size.height,
                                                           screenAnchor(m_position), creative);
    view.setActive(!m_hidden);
    m_view = &view;
    core->callBack(events.onBannerAdLoaded);
    if (auto paid = events.onAdPaid) core->callBack([paid, value] { paid(AdValue{"USD", value}); });
  }

  std::weak_ptr<Core> m_core;
  std::string m_unitId;
  AdSize m_size;
  AdPosition m_position;
  Ref<SceneObject> m_view;
  bool m_hidden = false;
  bool m_destroyed = false;
};

// [Section] Full-screen ads

template <class Base>
class SimulatedFullScreenAd : public Base {
 public:
  // The response text reads the headline before the creative is moved into its member. Members
  // initialise in declaration order, so m_response has to stay declared ahead of m_creative.
  SimulatedFullScreenAd(std::weak_ptr<Core> core, const std::string& unitId, FullScreenKind kind, double seconds,
                        Creative creative, int64_t valueMicros)
      : m_core(std::move(core)),
        m_response("SimulatedResponse(unit: " + unitId + ", advertiser: " + creative.headline + ")"),
        m_kind(kind),
        m_seconds(seconds),
        m_creative(std::move(creative)),
        m_valueMicros(valueMicros) {}

  bool canShowAd() const override { return m_state == State::Ready; }
  std::string responseInfo() const override { return m_response; }
  // Only blocks later shows. An ad already on the overlay plays on, and its callbacks still arrive
  // because they were copied when it started.
  void destroy() override { m_state = State::Destroyed; }

 protected:
  // Shared by the three full-screen kinds. An empty `onEarned` leaves the show without a reward
  // handler. Failures are reported through the ad's failure event, except that nothing is reported
  // once the network is gone.
  void play(std::function<void(const Reward&)> onEarned) {
    auto core = m_core.lock();
    if (!core) return;
    // A copy, since the close handler is taken from it and can run long after the ad object has
    // been released.
    const FullScreenEvents events = this->events;
    if (m_state != State::Ready) {
      const AdError error{1, m_state == State::Shown ? "The ad has already been shown." : "The ad was destroyed."};
      if (auto failed = events.onAdFullScreenContentFailed) core->callBack([failed, error] { failed(error); });
      return;
    }
    FullScreenShow show;
    show.kind = m_kind;
    show.seconds = m_seconds;
    show.creative = m_creative;
    // The overlay keeps these handlers while the ad plays; a strong pointer in them would hold the
    // core, and with it the callback thread, beyond the network's own life.
    std::weak_ptr<Core> weakCore = core;
    if (onEarned) {
      show.onRewardEarned = [weakCore, onEarned] {
        if (auto c = weakCore.lock()) c->callBack([onEarned] { onEarned(Reward{"coins", 500}); });
      };
    }
    // The flag handed over on closing is ignored: the closed event is the same either way.
    show.onClosed = [weakCore, closed = events.onAdFullScreenContentClosed](bool) {
      if (auto c = weakCore.lock()) c->callBack(closed);
    };
    // A refusal leaves the state at Ready, so the same ad can be shown again later.
    if (!core->timeline.overlay().showFullScreen(std::move(show))) {
      const AdError error{4, "Another full-screen ad is showing."};
      if (auto failed = events.onAdFullScreenContentFailed) core->callBack([failed, error] { failed(error); });
      return;
    }
    // Set only after the overlay accepted the show. The opened, impression and paid events are
    // then posted in that order.
    m_state = State::Shown;
    core->callBack(events.onAdFullScreenContentOpened);
    core->callBack(events.onAdImpressionRecorded);
    if (auto paid = events.onAdPaid) core->callBack([paid, v = m_valueMicros] { paid(AdValue{"USD", v}); });
  }

 private:
  enum class State { Ready, Shown, Destroyed };
  std::weak_ptr<Core> m_core;
  const std::string m_response;  // read on the callback thread: never changes
  FullScreenKind m_kind;
  double m_seconds;
  Creative m_creative;
  int64_t m_valueMicros;
  State m_state = State::Ready;
};

// Passes no reward handler, so the show has nothing to pay out.
class SimulatedInterstitial : public SimulatedFullScreenAd<InterstitialAd> {
 public:
  using SimulatedFullScreenAd::SimulatedFullScreenAd;
  void show() override { play(nullptr); }
};

class SimulatedAppOpen : public SimulatedFullScreenAd<AppOpenAd> {
 public:
  using SimulatedFullScreenAd::SimulatedFullScreenAd;
  void show() override { play(nullptr); }
};

class SimulatedRewarded : public SimulatedFullScreenAd<RewardedAd> {
 public:
  using SimulatedFullScreenAd::SimulatedFullScreenAd;
  void show(std::function<void(const Reward&)> onUserEarnedReward) override {
    // Without a reward callback the show still needs one to count as rewarded.
    play(onUserEarnedReward ? std::move(onUserEarnedReward) : [](const Reward&) {});
  }
};

// `Ad` is the class to build and `Interface` the type the caller receives. The arguments are kept
// in the delayed action, and the ad object is created only if the load fills.
template <class Ad, class Interface>
void loadFullScreen(const std::shared_ptr<Core>& core, const std::string& unitId, FullScreenKind kind, double seconds,
                    LoadCallback<Interface> onLoaded) {
  SimulatedTimeline& timeline = core->timeline;
  const LoadOutcome outcome = timeline.drawLoad();
  const Creative creative = timeline.drawCreative(Core::isTestUnit(unitId));
  const int64_t value = timeline.drawValueMicros();
  std::weak_ptr<Core> weakCore = core;
  // Captures by value whatever the body names, so it must use `weakCore` and not `core`. Naming
  // `core` would store a strong pointer in a timeline that the core itself owns, and the cycle
  // would keep it alive while the action waits.
  timeline.at(timeline.settings().loadLatencySec, [=] {
    auto c = weakCore.lock();
    if (!c || !onLoaded) return;
    switch (outcome) {
      case LoadOutcome::Fill: {
        // The posted call holds the ad until it has run; after that it lives only if the receiver
        // kept the pointer.
        std::shared_ptr<Interface> ad = std::make_shared<Ad>(weakCore, unitId, kind, seconds, creative, value);
        c->callBack([onLoaded, ad] { onLoaded(ad, std::nullopt); });
        return;
      }
      case LoadOutcome::Empty:
        // Neither an ad nor an error, so receivers have to test for both being absent. Banners
        // turn the same outcome into a network error instead.
        c->callBack([onLoaded] { onLoaded(nullptr, std::nullopt); });
        return;
      case LoadOutcome::NoFill:
      case LoadOutcome::Error: {
        const AdError error = c->errorFor(outcome);
        c->callBack([onLoaded, error] { onLoaded(nullptr, error); });
        return;
      }
    }
  });
}

}  // namespace

// [Section] Network

SimulatedPrimaryNetwork::SimulatedPrimaryNetwork(Engine& engine, const SimulatedNetworkSettings& settings,
                                                 uint32_t seed, CallbackTiming timing)
    : m_core(std::make_shared<Core>(engine, settings, seed, timing)) {}

// Releases the core's lasting owner. Ads that outlive the network then fail to lock it, and their
// loads and shows do nothing.
SimulatedPrimaryNetwork::~SimulatedPrimaryNetwork() = default;

void SimulatedPrimaryNetwork::setIosAppPauseOnBackground(bool pause) { m_core->pauseOnBackground = pause; }

void SimulatedPrimaryNetwork::setRequestConfiguration(const RequestConfiguration& configuration) {
  m_core->configuration = configuration;
}

void SimulatedPrimaryNetwork::initialize(std::function<void(const InitializationStatus&)> onComplete) {
  std::weak_ptr<Core> weakCore = m_core;
  // Reports a default status once the latency has passed; the initFails setting is not consulted
  // here.
  m_core->timeline.at(m_core->timeline.settings().initLatencySec, [weakCore, onComplete] {
    if (auto c = weakCore.lock(); c && onComplete) c->callBack([onComplete] { onComplete(InitializationStatus{}); });
  });
}

std::shared_ptr<BannerView> SimulatedPrimaryNetwork::createBannerView(const std::string& adUnitId, AdSize size,
                                                                      AdPosition position) {
  return std::make_shared<SimulatedBanner>(m_core, adUnitId, size, position);
}

void SimulatedPrimaryNetwork::loadInterstitialAd(const std::string& adUnitId, const AdRequest&,
                                                 LoadCallback<InterstitialAd> onLoaded) {
  loadFullScreen<SimulatedInterstitial>(m_core, adUnitId, FullScreenKind::Interstitial,
                                        m_core->timeline.settings().interstitialSec, std::move(onLoaded));
}

void SimulatedPrimaryNetwork::loadRewardedAd(const std::string& adUnitId, const AdRequest&,
                                             LoadCallback<RewardedAd> onLoaded) {
  loadFullScreen<SimulatedRewarded>(m_core, adUnitId, FullScreenKind::Rewarded, m_core->timeline.settings().rewardedSec,
                                    std::move(onLoaded));
}

void SimulatedPrimaryNetwork::loadAppOpenAd(const std::string& adUnitId, const AdRequest&,
                                            LoadCallback<AppOpenAd> onLoaded) {
  // App-open ads play as the interstitial kind and for the interstitial length, as they have no
  // settings of their own.
  loadFullScreen<SimulatedAppOpen>(m_core, adUnitId, FullScreenKind::Interstitial,
                                   m_core->timeline.settings().interstitialSec, std::move(onLoaded));
}

void SimulatedPrimaryNetwork::openAdInspector(std::function<void(std::optional<AdError>)> onClosed) {
  std::weak_ptr<Core> weakCore = m_core;
  // Nothing is displayed: the inspector counts as closed without an error after the load latency.
  m_core->timeline.at(m_core->timeline.settings().loadLatencySec, [weakCore, onClosed] {
    if (auto c = weakCore.lock(); c && onClosed) c->callBack([onClosed] { onClosed(std::nullopt); });
  });
}

void SimulatedPrimaryNetwork::advanceTo(double realTimeSec) {
  // The timeline goes first, so callbacks posted by actions due now are already queued when the
  // worker gets its turn. In the reverse order they would miss this call's worker step.
  m_core->timeline.advanceTo(realTimeSec);
  m_core->worker->advance();
}

}  // namespace engine::ads
