// The simulated ad networks on a headless engine: answers after the latency, seeded
// draws, what the overlay shows, and the callback thread.
#include "platform/ads/simulated_primary_network.h"
#include "platform/ads/simulated_secondary_network.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/ad_overlay.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/widgets.h"

namespace engine::ads {
namespace {

// What the callbacks reported, from whichever thread.
class Journal {
 public:
  // Text and thread flag go in under one lock, so entry i of both vectors describes the same call
  // even when callbacks arrive from another thread.
  void add(std::string line) {
    std::lock_guard lock(m_mutex);
    m_lines.push_back(std::move(line));
    m_offMain.push_back(std::this_thread::get_id() != m_main);
  }
  // Returns a copy made under the lock, so a test can compare it while later callbacks still add
  // lines.
  std::vector<std::string> lines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
  }
  // False for an empty journal too, so a test cannot pass on this check when no callback came at
  // all.
  bool allOffMainThread() const {
    std::lock_guard lock(m_mutex);
    for (bool off : m_offMain)
      if (!off) return false;
    return !m_offMain.empty();
  }

 private:
  // Mutable so that the const readers above can lock it as well.
  mutable std::mutex m_mutex;
  std::vector<std::string> m_lines;
  std::vector<bool> m_offMain;
  // Taken when the journal is constructed, so a journal has to be built on the test's own thread
  // for the comparison in add() to mean anything.
  std::thread::id m_main = std::this_thread::get_id();
};

class SimulatedNetworkTest : public ::testing::Test {
 protected:
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame();
  }
  // Turns seconds into frames at 60 a second. Adding 0.5 before the cast rounds to the nearest
  // frame: 0.5 s gives 30 and 0.3 s gives 18, even if the product lands a hair below 18.
  static int framesFor(double seconds) { return static_cast<int>(seconds * 60 + 0.5); }
  SimulatedPrimaryNetwork& primary(SimulatedNetworkSettings settings = {}, uint32_t seed = 1) {
    auto network = std::make_unique<SimulatedPrimaryNetwork>(engine, settings, seed, CallbackTiming::Frame);
    // The reference has to be taken before the move, because the unique_ptr is null afterwards. It
    // is good for as long as the engine's AdNetworks keeps this network.
    auto& ref = *network;
    AdNetworks::of(engine).setPrimary(std::move(network));
    return ref;
  }
  // Works like primary(), with the seed fixed at 1 because no secondary test varies it.
  SimulatedSecondaryNetwork& secondary(SimulatedNetworkSettings settings = {}) {
    auto network = std::make_unique<SimulatedSecondaryNetwork>(engine, settings, 1);
    auto& ref = *network;
    AdNetworks::of(engine).setSecondary(std::move(network));
    return ref;
  }
  // Loads one interstitial and runs the 30 frames that the default latency takes. The callback
  // writes to a local by reference, so the answer has to come before this returns. The result is
  // null if no ad came, which callers check or rely on not happening.
  std::shared_ptr<InterstitialAd> loadInterstitial(SimulatedPrimaryNetwork& net) {
    std::shared_ptr<InterstitialAd> got;
    net.loadInterstitialAd("unit", {}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError>) { got = ad; });
    frames(framesFor(0.5));
    return got;
  }
  // Gives the first active match. Null means hidden as well as absent, so a test that needs to
  // know an object is gone has to ask the world directly.
  SceneObject* find(const std::string& path) {
    for (SceneObject* o : engine.world().findAll(path))
      if (o->activeInHierarchy()) return o;
    return nullptr;
  }

  // GoogleTest builds a new fixture for each test, so networks, overlay and input state do not
  // carry over from one test to the next.
  Engine engine;
};

// [Section] Primary network

TEST_F(SimulatedNetworkTest, DefaultsAnswerWithinASecondOnTheCallbackThread) {
  SimulatedPrimaryNetwork& net = primary();
  Journal journal;
  net.initialize([&](const InitializationStatus&) { journal.add("initialised"); });
  net.loadRewardedAd("unit", {}, [&](std::shared_ptr<RewardedAd> ad, std::optional<AdError> error) {
    journal.add(ad && !error ? "filled: " + ad->responseInfo() : "empty");
  });
  // 29 of the 30 frames: initialisation has been reported, the load has not. The single frame
  // after this one brings the answer, which pins the latency to the frame.
  frames(framesFor(0.5) - 1);
  EXPECT_EQ(journal.lines(), std::vector<std::string>{"initialised"});
  frames(1);
  // An assertion that stops the test, because the next check indexes the second line.
  ASSERT_EQ(journal.lines().size(), 2u) << "a load is answered after 0.5 s";
  // rfind from position 0 that yields 0 is a starts-with test; the advertiser's name after the
  // prefix is left open.
  EXPECT_EQ(journal.lines()[1].rfind("filled: SimulatedResponse(unit: unit, advertiser: ", 0), 0u);
  EXPECT_TRUE(journal.allOffMainThread());
}

TEST_F(SimulatedNetworkTest, OutcomesFollowTheSettingsAndTheSeed) {
  // Each call installs a new network, so its draws start again from the given seed. The 24 loads
  // are requested before a frame runs and are therefore all answered within the same 30 frames.
  auto outcomes = [this](SimulatedNetworkSettings settings, uint32_t seed) {
    SimulatedPrimaryNetwork& net = primary(settings, seed);
    std::vector<std::string> seen;
    for (int i = 0; i < 24; ++i)
      net.loadInterstitialAd("unit", {}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
        // Three outcomes are told apart: an ad, an error, or a callback that carries neither.
        seen.push_back(ad ? "ad" : error ? error->text() : "neither");
      });
    frames(framesFor(0.5));
    return seen;
  };
  SimulatedNetworkSettings half;
  half.fillRate = 0.5;
  // At a fill rate of one half, 24 loads leave room for both outcomes, so the counts below can ask
  // for at least one ad and at least one "No fill".
  const auto a = outcomes(half, 9);
  EXPECT_EQ(a, outcomes(half, 9)) << "the same seed repeats the run";
  EXPECT_NE(a, outcomes(half, 10));
  EXPECT_GT(std::count(a.begin(), a.end(), "ad"), 0);
  EXPECT_GT(std::count(a.begin(), a.end(), "Code: 3, Message: No fill."), 0);

  SimulatedNetworkSettings failing;
  // A rate of 1 leaves nothing to chance, so looking at the first of the 24 answers is enough.
  failing.errorRate = 1;
  EXPECT_EQ(outcomes(failing, 1).front(), "Code: 2, Message: Network error.");
  SimulatedNetworkSettings empty;
  empty.emptyRate = 1;
  EXPECT_EQ(outcomes(empty, 1).front(), "neither");
}

TEST_F(SimulatedNetworkTest, BannerAppearsOnceLoadedAndFollowsHideShowAndDestroy) {
  SimulatedPrimaryNetwork& net = primary();
  auto top = net.createBannerView("unit", AdSize::banner(), AdPosition::Top);
  auto large = net.createBannerView("unit", AdSize::mediumRectangle(), AdPosition::BottomRight);
  Journal journal;
  top->events.onBannerAdLoaded = [&] { journal.add("top loaded"); };
  top->loadAd({});
  large->hide();  // hidden before it loads: it loads hidden
  large->loadAd({});
  // loadAd() alone puts nothing on the screen; no frame has run yet.
  EXPECT_EQ(find("AdBanners/TopBanner"), nullptr);
  frames(framesFor(0.5));
  SceneObject* topView = find("AdBanners/TopBanner");
  ASSERT_NE(topView, nullptr);
  EXPECT_EQ(journal.lines(), std::vector<std::string>{"top loaded"});
  auto* rect = topView->getComponent<UiRect>();
  // Ad sizes are in points and the overlay lays out in its own units, so the 320 points of a
  // standard banner are scaled before they are compared.
  EXPECT_EQ(rect->sizeDelta.x, 320 * AdOverlay::PointScale);
  EXPECT_EQ(rect->anchorMin.y, 1) << "along the top edge";
  // The large banner had the same 30 frames to load. It is missing here because of the hide()
  // before its load, and the show() that follows brings it up without another frame.
  EXPECT_EQ(find("AdBanners/LargeBanner"), nullptr);
  large->show();
  SceneObject* largeView = find("AdBanners/LargeBanner");
  ASSERT_NE(largeView, nullptr);
  EXPECT_EQ(largeView->getComponent<UiRect>()->anchorMin.x, 1) << "at the right";
  top->hide();
  EXPECT_EQ(find("AdBanners/TopBanner"), nullptr);
  top->show();
  EXPECT_NE(find("AdBanners/TopBanner"), nullptr);
  top->destroy();
  // Asks the world without the active filter of find(), which would give null for a banner that is
  // merely hidden.
  EXPECT_TRUE(engine.world().findAll("TopBanner").empty());
}

TEST_F(SimulatedNetworkTest, InterstitialClosesOnlyAfterItsTimeAndOnlyOnce) {
  SimulatedNetworkSettings settings;
  settings.interstitialSec = 2;
  SimulatedPrimaryNetwork& net = primary(settings);
  auto ad = loadInterstitial(net);
  ASSERT_TRUE(ad && ad->canShowAd());
  Journal journal;
  ad->events.onAdFullScreenContentOpened = [&] { journal.add("opened"); };
  ad->events.onAdFullScreenContentClosed = [&] { journal.add("closed"); };
  ad->events.onAdFullScreenContentFailed = [&](const AdError& e) { journal.add("failed: " + e.message); };
  ad->show();
  // The ad is used up as soon as show() is called, before a frame has run.
  EXPECT_FALSE(ad->canShowAd());
  AdOverlay& overlay = AdOverlay::of(engine);
  EXPECT_TRUE(overlay.fullScreenUp());
  auto* close = find("AdCloseButton")->getComponent<Button>();
  frames(1);
  EXPECT_FALSE(close->interactable) << "an interstitial runs its time first";
  // One frame into a 2 s ad the overlay ignores the close request, so this early press must leave
  // no "closed" in the journal.
  overlay.pressClose();
  EXPECT_TRUE(overlay.fullScreenUp());
  frames(framesFor(2));
  EXPECT_TRUE(close->interactable);
  // Closes through the button itself this time, so both the overlay's call and the real widget are
  // exercised.
  EXPECT_TRUE(close->press());
  EXPECT_FALSE(overlay.fullScreenUp());
  ad->show();
  // Gives the last callback a frame to arrive before the journal is read.
  frames(1);
  // One "opened" and one "closed" despite two presses and two shows: the second show() reports a
  // failure instead of opening again.
  EXPECT_EQ(journal.lines(), (std::vector<std::string>{"opened", "closed", "failed: The ad has already been shown."}));
}

// What the game behind the ad sees of the keys, frame by frame.
class KeyWatcher : public Component {
  ENGINE_COMPONENT(KeyWatcher)
 public:
  // Totals over all frames, so a press that slips through in a single frame still shows up at the
  // end of the test.
  int backs = 0, confirms = 0;
  // Overwritten in each update, so it holds the value of the latest frame and not a sum.
  float throttle = 0;

 protected:
  void onUpdate() noexcept override {
    backs += engine().input().backKeyDown() ? 1 : 0;
    confirms += engine().input().keyDown("Return") ? 1 : 0;
    throttle = engine().input().axis("Vertical");
  }
};

TEST_F(SimulatedNetworkTest, KeysGoToTheFullScreenAdNotTheGameBehindIt) {
  SimulatedNetworkSettings settings;
  settings.interstitialSec = 2;
  SimulatedPrimaryNetwork& net = primary(settings);
  auto& game = engine.world().createObject("Game").addComponent<KeyWatcher>();
  // One frame down and one frame up, so that the next tap of the same key counts as a new press.
  auto tap = [&](const char* key) {
    engine.input().setKey(key, true);
    frames(1);
    engine.input().setKey(key, false);
    frames(1);
  };
  auto ad = loadInterstitial(net);
  ASSERT_TRUE(ad);
  // This key is not released for the rest of the test. That is what lets the throttle read 0
  // behind the ad and 1 again after it closes.
  engine.input().setKey("Up", true);  // held into the ad
  ad->show();
  AdOverlay& overlay = AdOverlay::of(engine);
  // Four taps take 8 frames, far short of the 120 that the 2 s ad runs, so none of these keys may
  // close it.
  for (const char* key : {"Escape", "Return", "Gamepad B", "Tab"}) {
    SCOPED_TRACE(key);
    tap(key);
    EXPECT_TRUE(overlay.fullScreenUp()) << "an interstitial runs its time first";
  }
  EXPECT_EQ(game.backs, 0);
  EXPECT_EQ(game.confirms, 0);
  EXPECT_EQ(game.throttle, 0) << "driving keys do not drive behind the ad";

  frames(framesFor(2));
  // Pressed by hand instead of through tap(), so that the overlay is checked on the frame of the
  // press itself, with the key still down.
  engine.input().setKey("Escape", true);
  frames(1);
  EXPECT_FALSE(overlay.fullScreenUp()) << "back closes it once it may close";
  engine.input().setKey("Escape", false);
  frames(2);
  EXPECT_EQ(game.backs, 0) << "the press that closed the ad is not the game's too";
  EXPECT_EQ(game.throttle, 1) << "a key still held drives again";
  // A fresh press does reach the game, which shows that the zero above came from the ad taking the
  // key and not from a watcher that sees nothing.
  tap("Escape");
  EXPECT_EQ(game.backs, 1);

  // Confirm closes a rewarded video only once it has paid.
  std::shared_ptr<RewardedAd> video;
  net.loadRewardedAd("unit", {}, [&](std::shared_ptr<RewardedAd> a, std::optional<AdError>) { video = a; });
  frames(framesFor(0.5));
  ASSERT_TRUE(video);
  int earned = 0;
  video->show([&](const Reward&) { ++earned; });
  tap("Gamepad A");
  EXPECT_TRUE(overlay.fullScreenUp());
  // The rewarded time was left at its default, so the wait is read from the settings and follows
  // that default if it changes.
  frames(framesFor(settings.rewardedSec));
  tap("Gamepad A");
  EXPECT_FALSE(overlay.fullScreenUp());
  EXPECT_EQ(earned, 1);
}

TEST_F(SimulatedNetworkTest, RewardedIsEarnedOnlyWhenWatchedToTheEnd) {
  SimulatedNetworkSettings settings;
  settings.rewardedSec = 3;
  SimulatedPrimaryNetwork& net = primary(settings);
  // Loads and shows one video, closes it after the given time and returns what was reported. The
  // callbacks hold the local journal by reference, so they have to be done before the lambda
  // returns; the last frame is there for that.
  auto watch = [&](double seconds) {
    std::shared_ptr<RewardedAd> ad;
    net.loadRewardedAd("unit", {}, [&](std::shared_ptr<RewardedAd> a, std::optional<AdError>) { ad = a; });
    frames(framesFor(0.5));
    Journal journal;
    ad->events.onAdFullScreenContentClosed = [&] { journal.add("closed"); };
    ad->show([&](const Reward& r) { journal.add("earned " + r.text()); });
    frames(framesFor(seconds));
    // Unlike a confirm key, this closes the video even before the reward is due.
    AdOverlay::of(engine).pressClose();
    frames(1);
    return journal.lines();
  };
  // 60 of the 180 frames: the video closes and nothing is earned. The full 180 frames below give
  // the reward, reported ahead of the close.
  EXPECT_EQ(watch(1), std::vector<std::string>{"closed"});
  EXPECT_EQ(watch(3), (std::vector<std::string>{"earned Reward(type: coins, amount: 500)", "closed"}));
}

TEST_F(SimulatedNetworkTest, OneFullScreenAdAtATime) {
  SimulatedPrimaryNetwork& net = primary();
  auto first = loadInterstitial(net);
  auto second = loadInterstitial(net);
  Journal journal;
  second->events.onAdFullScreenContentFailed = [&](const AdError& e) { journal.add(e.message); };
  first->show();
  // Refused because the first ad is up. Unlike a show() on an ad that was already seen, this
  // refusal does not use the ad up.
  second->show();
  frames(1);
  EXPECT_EQ(journal.lines(), std::vector<std::string>{"Another full-screen ad is showing."});
  EXPECT_TRUE(second->canShowAd()) << "the refused one can still be shown later";
}

// [Section] Secondary network

class Listener : public InitializationListener, public LoadListener, public ShowListener {
 public:
  // One object takes the initialisation, load and show callbacks, so a single list also shows
  // their order across the three interfaces.
  void OnInitializationComplete() override { lines.push_back("initialised"); }
  void OnInitializationFailed(InitializationError e, const std::string& m) override {
    lines.push_back(std::string("init failed ") + errorName(e) + " " + m);
  }
  void OnSecondaryAdsAdLoaded(const std::string& id) override { lines.push_back("loaded " + id); }
  void OnSecondaryAdsFailedToLoad(const std::string& id, LoadError e, const std::string&) override {
    lines.push_back("load failed " + id + " " + errorName(e));
  }
  void OnSecondaryAdsShowFailure(const std::string& id, ShowError e, const std::string&) override {
    lines.push_back("show failed " + id + " " + errorName(e));
  }
  void OnSecondaryAdsShowStart(const std::string& id) override { lines.push_back("start " + id); }
  void OnSecondaryAdsShowClick(const std::string& id) override { lines.push_back("click " + id); }
  void OnSecondaryAdsShowComplete(const std::string& id, ShowCompletionState s) override {
    // The state is written as its number, which is the 1 in the expected "complete
    // offroad_rewarded 1".
    lines.push_back("complete " + id + " " + std::to_string(static_cast<int>(s)));
  }
  std::vector<std::string> lines;
};

TEST_F(SimulatedNetworkTest, SecondaryPlacementIsUsedUpByAShow) {
  SimulatedNetworkSettings settings;
  settings.rewardedSec = 2;
  SimulatedSecondaryNetwork& net = secondary(settings);
  auto listener = std::make_shared<Listener>();
  net.initialize("game", true, listener);
  // Requested before initialisation has been answered; the expected lines show it loading once
  // "initialised" has been reported.
  net.load("offroad_rewarded", listener);
  frames(framesFor(0.5));
  EXPECT_TRUE(net.isInitialized());
  net.show("offroad_rewarded", listener);
  frames(framesFor(2));
  AdOverlay::of(engine).pressClose();
  // There was no new load after the first show, so this gets the same NOT_READY as a placement
  // that was never loaded.
  net.show("offroad_rewarded", listener);
  net.show("unknown", listener);
  frames(1);
  EXPECT_EQ(listener->lines,
            (std::vector<std::string>{"initialised", "loaded offroad_rewarded", "start offroad_rewarded",
                                      "complete offroad_rewarded 1", "show failed offroad_rewarded NOT_READY",
                                      "show failed unknown NOT_READY"}));
}

TEST_F(SimulatedNetworkTest, SecondaryThatFailsToInitialiseFailsItsLoads) {
  SimulatedNetworkSettings settings;
  settings.initFails = true;
  SimulatedSecondaryNetwork& net = secondary(settings);
  auto listener = std::make_shared<Listener>();
  net.initialize("game", false, listener);
  // The load is requested before the outcome of the initialisation is known, and must still be
  // answered, with its own failure after the one for initialisation.
  net.load("banner", listener);
  frames(framesFor(0.5));
  EXPECT_FALSE(net.isInitialized());
  EXPECT_EQ(listener->lines, (std::vector<std::string>{"init failed INTERNAL_ERROR Simulated initialisation failure.",
                                                       "load failed banner INITIALIZE_FAILED"}));
}

TEST_F(SimulatedNetworkTest, SecondaryBannerTakesItsPositionAndHidesWithoutGoing) {
  SimulatedSecondaryNetwork& net = secondary();
  auto listener = std::make_shared<Listener>();
  net.initialize("game", true, listener);
  // 18 frames are enough for initialisation, so the banner is requested from a network that is
  // ready.
  frames(framesFor(0.3));
  net.setBannerPosition(BannerPosition::BottomCenter);
  net.showBanner("banner");
  frames(framesFor(0.5));
  SceneObject* banner = find("AdBanners/SecondaryBanner");
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->getComponent<UiRect>()->anchorMin.y, 0);
  // Applies to a banner that is already up, and at once: no frame runs before the anchor is
  // checked.
  net.setBannerPosition(BannerPosition::TopCenter);
  EXPECT_EQ(banner->getComponent<UiRect>()->anchorMin.y, 1);
  net.hideBanner();
  EXPECT_EQ(find("AdBanners/SecondaryBanner"), nullptr);
  net.showBanner("banner");
  // Compares pointers, with no frame since the hide: the object was kept and switched back on, not
  // loaded again.
  EXPECT_EQ(find("AdBanners/SecondaryBanner"), banner) << "the same banner comes back";
}

}  // namespace
}  // namespace engine::ads
