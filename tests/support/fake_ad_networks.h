/*
 * Stands in for both ad networks and lets a test play the network's side. Install hands the fakes
 * to the engine and keeps plain pointers to them; client calls then land in the fakes, which note
 * them in a journal and answer according to their switches. Ads and banners made by the primary
 * fake write to that fake's journal and stay reachable through its lists, so a test can inspect
 * them or fire their events. Initialisation and the end of a show are not answered automatically:
 * the callback or listener is stored until the test uses it.
 */
#pragma once
// Scripted ad networks for tests of the ad policy and the clients: every call is
// written to a journal, loads are answered at once on the calling thread (filled or
// not, as the test sets), and the test fires the ads' events itself.
//
//   auto& fake = FakeAdNetworks::install(engine());
//   fake.primary->fill = false;          // the next loads answer "no fill"
//   fake.primary->lastInterstitial()     // the ad the client holds, to fire its events

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/primary_ads.h"
#include "platform/ads/ad_networks.h"
#include "platform/ads/primary_network.h"
#include "platform/ads/secondary_network.h"

namespace offroad::testing {

using Journal = std::vector<std::string>;

// Entries are compared whole, so counting "load banner" does not include "load large banner".
inline size_t countIn(const Journal& journal, const std::string& entry) {
  return static_cast<size_t>(std::count(journal.begin(), journal.end(), entry));
}

// Shared behaviour of the full-screen fakes. Base is the ad interface to implement; the subclasses
// add only show(), whose signature differs for rewarded ads.
template <class Base>
class FakeFullScreenAd : public Base {
 public:
  // The journal is held by reference and belongs to the network, which must therefore outlive any
  // call on the ad that writes an entry.
  FakeFullScreenAd(Journal& journal, std::string kind) : m_journal(journal), m_kind(std::move(kind)) {}
  // An ad is good for one show: it is ready when made and stops being so once shown or destroyed,
  // with no way back.
  bool canShowAd() const override { return !shown && !destroyed; }
  std::string responseInfo() const override { return "fake " + m_kind; }
  // Repeated calls are counted and journalled rather than ignored, so a test can assert that a
  // client destroyed its ad exactly once.
  void destroy() override {
    ++destroyCount;
    destroyed = true;
    m_journal.push_back("destroy " + m_kind);
  }
  bool shown = false;
  bool destroyed = false;
  int destroyCount = 0;

 protected:
  // Only records the show. No opened, closed or failed event follows until the test fires one.
  void recordShow() {
    shown = true;
    m_journal.push_back("show " + m_kind);
  }

 private:
  Journal& m_journal;
  std::string m_kind;
};

class FakeInterstitial : public FakeFullScreenAd<engine::ads::InterstitialAd> {
 public:
  using FakeFullScreenAd::FakeFullScreenAd;
  void show() override { recordShow(); }
};

class FakeAppOpen : public FakeFullScreenAd<engine::ads::AppOpenAd> {
 public:
  using FakeFullScreenAd::FakeFullScreenAd;
  void show() override { recordShow(); }
};

class FakeRewarded : public FakeFullScreenAd<engine::ads::RewardedAd> {
 public:
  using FakeFullScreenAd::FakeFullScreenAd;
  void show(std::function<void(const engine::ads::Reward&)> onEarned) override {
    recordShow();
    // Kept instead of called, so the test decides if and when the reward is earned. It is empty
    // until the ad is shown.
    earn = std::move(onEarned);
  }
  std::function<void(const engine::ads::Reward&)> earn;  // what the show was given
};

class FakeBanner : public engine::ads::BannerView {
 public:
  FakeBanner(Journal& journal, std::string name) : m_journal(journal), name(std::move(name)) {}
  // Keeps the keywords of the latest request and reports neither success nor failure to the
  // client.
  void loadAd(const engine::ads::AdRequest& request) override {
    keywords = request.keywords;
    m_journal.push_back("load " + name);
  }
  void show() override { visible = true; }
  // Hiding is journalled but showing is not, so a test must read `visible` to check for a show.
  void hide() override {
    visible = false;
    m_journal.push_back("hide " + name);
  }
  void destroy() override {
    ++destroyCount;
    m_journal.push_back("destroy " + name);
  }
  std::vector<std::string> keywords;
  // Starts true: a new banner counts as visible without a call to show().
  bool visible = true;
  int destroyCount = 0;

 private:
  Journal& m_journal;

 public:
  std::string name;  // "banner" (320x50 at the top) or "large banner" (300x250 bottom right)
};

class FakePrimaryNetwork : public engine::ads::PrimaryNetwork {
 public:
  bool fill = true;                           // loads give an ad
  std::optional<engine::ads::AdError> error;  // when set, loads give this error instead
  bool answer = true;                         // false: loads are never answered
  Journal journal;
  std::function<void(const engine::ads::InitializationStatus&)> onInitialized;
  engine::ads::RequestConfiguration configuration;
  std::vector<std::string> requestedUnits;  // every unit id asked for, in order

  void setIosAppPauseOnBackground(bool pause) override { journal.push_back(pause ? "pause on" : "pause off"); }
  void setRequestConfiguration(const engine::ads::RequestConfiguration& c) override { configuration = c; }
  // Initialisation stays pending until the test calls onInitialized, which startPrimary() does
  // after one frame.
  void initialize(std::function<void(const engine::ads::InitializationStatus&)> done) override {
    journal.push_back("initialize");
    onInitialized = std::move(done);
  }
  std::shared_ptr<engine::ads::BannerView> createBannerView(const std::string& unit, engine::ads::AdSize size,
                                                            engine::ads::AdPosition position) override {
    requestedUnits.push_back(unit);
    // Size and position must all match: a 300x250 banner placed anywhere but bottom right is still
    // named "banner".
    const bool large = size.width == 300 && size.height == 250 && position == engine::ads::AdPosition::BottomRight;
    auto banner = std::make_shared<FakeBanner>(journal, large ? "large banner" : "banner");
    // The fake keeps a share of the banner, so its state can be checked after the client has let
    // go of it.
    banners.push_back(banner);
    journal.push_back("create " + banner->name);
    return banner;
  }
  void loadInterstitialAd(const std::string& unit, const engine::ads::AdRequest&,
                          engine::ads::LoadCallback<engine::ads::InterstitialAd> done) override {
    // The client's callback runs inside load(), before the result is appended. During that
    // callback lastInterstitial() still gives the previous entry. The other two full-screen loads
    // work the same way.
    interstitials.push_back(load<FakeInterstitial>(unit, "interstitial", done));
  }
  void loadRewardedAd(const std::string& unit, const engine::ads::AdRequest&,
                      engine::ads::LoadCallback<engine::ads::RewardedAd> done) override {
    rewardeds.push_back(load<FakeRewarded>(unit, "rewarded", done));
  }
  void loadAppOpenAd(const std::string& unit, const engine::ads::AdRequest&,
                     engine::ads::LoadCallback<engine::ads::AppOpenAd> done) override {
    appOpens.push_back(load<FakeAppOpen>(unit, "app-open", done));
  }
  // Answers at once whatever `answer` says, passing the same `error` the loads use, or none when
  // it is unset.
  void openAdInspector(std::function<void(std::optional<engine::ads::AdError>)> done) override {
    journal.push_back("inspector");
    done(error);
  }

  // Also null when the latest load gave no ad, since that load appended a null entry. It does not
  // fall back to an older ad.
  FakeInterstitial* lastInterstitial() const { return interstitials.empty() ? nullptr : interstitials.back().get(); }
  FakeRewarded* lastRewarded() const { return rewardeds.empty() ? nullptr : rewardeds.back().get(); }
  FakeAppOpen* lastAppOpen() const { return appOpens.empty() ? nullptr : appOpens.back().get(); }
  // Searches from the newest banner back, so a recreated banner hides the earlier one of the same
  // name.
  FakeBanner* lastBanner(const std::string& name) const {
    for (auto it = banners.rbegin(); it != banners.rend(); ++it)
      if ((*it)->name == name) return it->get();
    return nullptr;
  }

  std::vector<std::shared_ptr<FakeInterstitial>> interstitials;  // null where a load gave none
  std::vector<std::shared_ptr<FakeRewarded>> rewardeds;
  std::vector<std::shared_ptr<FakeAppOpen>> appOpens;
  std::vector<std::shared_ptr<FakeBanner>> banners;

 private:
  // The switches are tried in the order answer, error, fill. With `error` set and `fill` true the
  // load still fails with the error; with `answer` false the callback is not called at all. A
  // missing fill is a null ad without an error. The request is journalled in every case.
  template <class Ad, class Callback>
  std::shared_ptr<Ad> load(const std::string& unit, const std::string& kind, const Callback& done) {
    requestedUnits.push_back(unit);
    journal.push_back("load " + kind);
    if (!answer) return nullptr;
    if (error) {
      done(nullptr, error);
      return nullptr;
    }
    if (!fill) {
      done(nullptr, std::nullopt);
      return nullptr;
    }
    auto ad = std::make_shared<Ad>(journal, kind);
    done(ad, std::nullopt);
    return ad;
  }
};

class FakeSecondaryNetwork : public engine::ads::SecondaryNetwork {
 public:
  bool fill = true;         // loads report loaded, else NO_FILL
  bool answer = true;       // false: loads are never answered
  bool initialized = true;  // what isInitialized() answers
  Journal journal;
  std::string initGameId;
  // Weak, like the interface's parameters, so the fake does not keep a client alive that the test
  // expects to be gone.
  std::weak_ptr<engine::ads::InitializationListener> initListener;
  std::weak_ptr<engine::ads::LoadListener> loadListener;
  std::weak_ptr<engine::ads::ShowListener> showListener;

  void initialize(const std::string& gameId, bool testMode,
                  std::weak_ptr<engine::ads::InitializationListener> listener) override {
    initGameId = gameId;
    journal.push_back(std::string("initialize") + (testMode ? " test" : ""));
    initListener = std::move(listener);
  }
  // A switch of its own: calling initialize() does not change it.
  bool isInitialized() const override { return initialized; }
  void load(const std::string& id, std::weak_ptr<engine::ads::LoadListener> listener) override {
    journal.push_back("load " + id);
    loadListener = listener;
    if (!answer) return;
    // A listener that has already been destroyed gets no answer, though the load is still
    // journalled.
    if (auto l = listener.lock()) {
      if (fill) {
        l->OnSecondaryAdsAdLoaded(id);
      } else {
        l->OnSecondaryAdsFailedToLoad(id, engine::ads::LoadError::NoFill, "No fill for " + id);
      }
    }
  }
  void show(const std::string& id, std::weak_ptr<engine::ads::ShowListener> listener) override {
    journal.push_back("show " + id);
    showListener = std::move(listener);
  }
  void setBannerPosition(engine::ads::BannerPosition position) override {
    // The position is written as the enum's number, so expected entries must use that number too.
    journal.push_back("banner position " + std::to_string(static_cast<int>(position)));
  }
  void showBanner(const std::string& id) override { journal.push_back("show banner " + id); }
  void hideBanner() override { journal.push_back("hide banner"); }

  // Ends the last show as the network would.
  void complete(const std::string& id, engine::ads::ShowCompletionState state) {
    // The listener stays stored afterwards, so a test can send a second completion for the same
    // show.
    if (auto l = showListener.lock()) l->OnSecondaryAdsShowComplete(id, state);
  }
};

struct FakeAdNetworks {
  FakePrimaryNetwork* primary = nullptr;
  FakeSecondaryNetwork* secondary = nullptr;

  static FakeAdNetworks install(engine::Engine& engine) {
    auto p = std::make_unique<FakePrimaryNetwork>();
    auto s = std::make_unique<FakeSecondaryNetwork>();
    // The raw pointers are taken before the moves below, which leave p and s empty. They stay
    // valid only while the engine's AdNetworks holds the fakes.
    FakeAdNetworks fakes{p.get(), s.get()};
    auto& networks = engine::ads::AdNetworks::of(engine);
    networks.setPrimary(std::move(p));
    networks.setSecondary(std::move(s));
    return fakes;
  }

  // Creates the primary client, completes its initialisation and lets its first loads
  // (both banners, an interstitial and a rewarded ad) land. `runFrames(n)` runs frames.
  template <class RunFrames>
  PrimaryAds& startPrimary(RunFrames runFrames) const {
    PrimaryAds& client = *PrimaryAds::Instance();
    runFrames(1);  // its first frame initialises the network
    // Empty unless the client has asked for initialisation by now; calling an empty std::function
    // would throw.
    if (primary->onInitialized) primary->onInitialized({});
    runFrames(2);  // the hand-over, then the loaded ads' hand-over
    return client;
  }
};

}  // namespace offroad::testing
