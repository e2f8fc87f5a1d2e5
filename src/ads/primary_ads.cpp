/*
 * Loads and shows one ad network's banners and full-screen ads, and turns its callbacks into
 * status text, scene events and the reward payout. A request method asks the network for an ad;
 * the callback logs at once and queues the rest through a `Handoff`, whose main-thread work stores
 * the ad in its slot and hooks its events, and a show method then reads that slot. `onFirstFrame`
 * starts the network, and its completion leads to `firstRequests`, which fills the banner,
 * interstitial and rewarded slots. An app-open ad needs its own request and is shown when the app
 * comes to the foreground.
 */
#include "ads/primary_ads.h"

#include <cmath>
#include <utility>

#include "ads/ads_handler.h"
#include "platform/ads/ad_networks.h"
#include "platform/core/value_text.h"
#include "platform/scene/engine.h"
#include "platform/ui/widgets.h"

namespace offroad {

namespace ads = engine::ads;

// [Section] Hand-over to the main thread

// What a network callback carries: the engine and a handle to the client, both copied
// on the main thread. From any thread it may write the log and queue main-thread work;
// the client itself is only looked at inside that work, where a removed client counts
// as none and the work is skipped.
struct PrimaryAds::Handoff {
  engine::Engine* engine = nullptr;
  engine::Ref<PrimaryAds> self;

  void operator()(std::function<void(PrimaryAds&)> action) const {
    // The queued work owns copies of the handle and the action, because it runs after the callback
    // that made them has returned.
    engine->queueOnMainThread([self = self, action = std::move(action)] {
      if (PrimaryAds* client = self.get()) action(*client);
    });
  }
  void info(const std::string& line) const { engine->log().info(line); }
  void error(const std::string& line) const { engine->log().error(line); }
  // A status line: logged at once, shown in the status text on the main thread.
  void status(const std::string& message) const {
    info(message);
    (*this)([message](PrimaryAds& client) { client.setStatusText(message); });
  }
  // The event is named by a pointer to member, so the calling thread can choose it without
  // touching the client; it is resolved against the live client only in the queued work.
  void statusAndRaise(const std::string& message, AdEvent PrimaryAds::*event) const {
    status(message);
    (*this)([event](PrimaryAds& client) { (client.*event).Invoke(); });
  }
};

// One rewarded ad's show: the coins are paid once the viewer has both earned the reward
// and closed the ad, and never twice, whichever of the two the network reports first.
struct PrimaryAds::RewardedShow {
  // Set by the reward callback in `ShowRewardedAd`; `closed` is set by `rewardedClosed`, and
  // `paid` by `payRewardOnce` as its guard against a second payout.
  bool earned = false;
  bool closed = false;
  bool paid = false;
};

// Makes a handle from `this`, so it is called before a callback is handed to the network and the
// result is captured by value.
PrimaryAds::Handoff PrimaryAds::handoff() { return Handoff{&engine(), engine::Ref<PrimaryAds>(this)}; }

// Static, so a callback can build the line without the client. The micros are printed as they
// come: label "Ad", currency "EUR" and 12000 give "Ad (currency: EUR, value: 12000".
std::string PrimaryAds::paidEventText(const std::string& label, const ads::AdValue& value) {
  return label + " (currency: " + value.currencyCode + ", value: " + engine::toText(value.valueMicros);
}

ads::PrimaryNetwork* PrimaryAds::network() { return &ads::AdNetworks::of(engine()).primary(); }

ads::AdRequest PrimaryAds::request() const { return ads::AdRequest{{RequestKeyword}}; }

// [Section] Start, status and the frame-rate meter

void PrimaryAds::useTestIds() {
  // Overwrites the ids in place, so it has to run before any request reads them.
  BannerID = LargeBannerID = IOSBannerID = TestBannerId;
  AndroidInterstitalID = IOSInterstitalID = TestInterstitialId;
  AndroidRewardedVideoID = IOSRewardedVideoID = TestRewardedId;
  AndroidRewarededInterstitalID = IOSRewarededInterstitalID = TestRewardedInterstitialId;
  AndroidAppOpenID = IOSAppOpenID = TestAppOpenId;
}

void PrimaryAds::onFirstFrame() noexcept {
  // Comes before `initialize`, whose completion leads to the first requests and so to the first
  // use of the ids.
  if (isTestAdsEnabled) useTestIds();
  ads::PrimaryNetwork* net = network();
  net->setIosAppPauseOnBackground(true);
  ads::RequestConfiguration configuration;
  configuration.childDirectedTreatment = ads::ChildDirectedTreatment::Unspecified;
  configuration.testDeviceIds = {SimulatorDeviceId, TestDeviceId};
  // Set before `initialize`, so the configuration is in place when the first ads are requested.
  net->setRequestConfiguration(configuration);
  const Handoff h = handoff();
  net->initialize([h](const ads::InitializationStatus&) { initializationComplete(h); });
}

// Joins the same path as the callback in `onFirstFrame`, so each call issues the first requests
// again and replaces both banners.
void PrimaryAds::HandleInitCompleteAction(const ads::InitializationStatus&) { initializationComplete(handoff()); }

void PrimaryAds::initializationComplete(const Handoff& h) {
  h.info("Initialization complete.");
  h([](PrimaryAds& client) { client.firstRequests(); });
}

// Runs as work queued by `initializationComplete`, so it may write the status text and the slots
// directly.
void PrimaryAds::firstRequests() {
  // The status text first, then both banners and the first full-screen ads in advance.
  setStatusText("Initialization complete.");
  RequestBannerAd();
  // `RequestLargeBannerAd` clears the flag, so an earlier hide is read first and applied again
  // afterwards. If a level called `HideLargeBannerAd` before the network was ready, this reads
  // true, the request sets the flag to false, and the hide below sets it back to true and hides
  // the new view.
  const bool largeHidden = m_largeBannerHidden;
  RequestLargeBannerAd();
  if (largeHidden) HideLargeBannerAd();
  RequestAndLoadInterstitialAd();
  RequestAndLoadRewardedAd();
}

// Even on the main thread the text changes only when the queued work runs; the log line is written
// at once.
void PrimaryAds::PrintStatus(const std::string& message) { handoff().status(message); }

void PrimaryAds::setStatusText(const std::string& message) {
  if (engine::Text* text = statusText.get()) text->text = message;
}

// Each frame moves the average a tenth of the way to the newest frame time. With steady frames of
// 0.02 s it goes from 0 to 0.002 (500 fps), then 0.0038 (263 fps), and settles at 0.02 (50 fps),
// so the first readings are too high.
void PrimaryAds::onUpdate() noexcept {
  engine::Text* meter = fpsMeter.get();
  if (!showFpsMeter) {
    // Switching the meter off hides its object and freezes the average, which carries on from the
    // old value when the meter returns.
    if (meter) meter->object().setActive(false);
    return;
  }
  if (!meter) return;
  meter->object().setActive(true);
  // Real frame time: the meter measures frames, and a slowed game would read absurd rates.
  deltaTime += (engine().time().unscaledDeltaTime() - deltaTime) * 0.1f;
  // The average stays 0 until a frame with a positive time has been measured, and the division
  // below needs a positive value.
  if (deltaTime <= 0) return;
  meter->text = engine::toText(static_cast<long long>(std::lround(1.0f / deltaTime))) + " fps";
}

// [Section] Banners

void PrimaryAds::requestBanner(HeldAd<ads::BannerView>& slot, const std::string& unitId, ads::AdSize size,
                               ads::AdPosition position) {
  PrintStatus("Requesting Banner ad.");
  // The old banner goes before the new one is created, so two views of one slot are not on screen
  // together.
  slot.destroy();
  std::shared_ptr<ads::BannerView> view = network()->createBannerView(unitId, size, position);
  // Without a view the request ends here: the last status stays "Requesting Banner ad." and no
  // event is raised.
  if (!view) return;
  const Handoff h = handoff();
  view->events.onBannerAdLoaded = [h] { h.statusAndRaise("Banner ad loaded.", &PrimaryAds::OnAdLoadedEvent); };
  view->events.onBannerAdLoadFailed = [h](const ads::AdError& error) {
    h.statusAndRaise("Banner ad failed to load with error: " + error.message, &PrimaryAds::OnAdFailedToLoadEvent);
  };
  view->events.onAdFullScreenContentOpened = [h] {
    h.statusAndRaise("Banner ad opening.", &PrimaryAds::OnAdOpeningEvent);
  };
  view->events.onAdFullScreenContentClosed = [h] {
    h.statusAndRaise("Banner ad closed.", &PrimaryAds::OnAdClosedEvent);
  };
  view->events.onAdPaid = [h](const ads::AdValue& value) {
    h.status(paidEventText("Banner ad received a paid event.", value));
  };
  slot = HeldAd<ads::BannerView>(view);
  // Comes last, so a load that reports at once finds its handlers hooked and the view already in
  // its slot.
  view->loadAd(request());
}

// Both banners go through `requestBanner` and share its status lines and events, so a listener
// cannot tell from them which banner reported.
void PrimaryAds::RequestBannerAd() { requestBanner(bannerView, BannerID, ads::AdSize::banner(), ads::AdPosition::Top); }

void PrimaryAds::RequestLargeBannerAd() {
  // Asking for the large banner cancels an earlier hide; `firstRequests` has to save the flag
  // before it calls this.
  m_largeBannerHidden = false;
  requestBanner(LargebannerView, LargeBannerID, ads::AdSize::mediumRectangle(), ads::AdPosition::BottomRight);
}

// Unlike the large banner's hide, this one is not remembered: with no live view it has no effect
// on a banner requested later.
void PrimaryAds::HideBannerAd() {
  if (ads::BannerView* view = bannerView.live()) view->hide();
}

void PrimaryAds::DestroyBannerAd() { bannerView.destroy(); }

bool PrimaryAds::CheckIfBanner() const { return bannerView.live() != nullptr; }

void PrimaryAds::HideLargeBannerAd() {
  // Set even when no view is live, since `firstRequests` applies the hide to the banner it brings.
  m_largeBannerHidden = true;
  if (ads::BannerView* view = LargebannerView.live()) view->hide();
}

void PrimaryAds::DestroyLargeBannerAd() { LargebannerView.destroy(); }

bool PrimaryAds::CheckIfLargeBanner() const { return LargebannerView.live() != nullptr; }

// [Section] Interstitials

void PrimaryAds::RequestAndLoadInterstitialAd() {
  PrintStatus("Requesting Interstitial ad.");
  // The held ad is given up before the new one arrives, so no interstitial is ready until
  // `storeInterstitial` has run.
  interstitialAd.destroy();
  const Handoff h = handoff();
  network()->loadInterstitialAd(AndroidInterstitalID, request(),
                                [h](std::shared_ptr<ads::InterstitialAd> ad, std::optional<ads::AdError> error) {
                                  // Both failure paths only write the log: the status text stays,
                                  // no event is raised and no new load starts.
                                  if (error) {
                                    h.error("Interstitial ad failed to load an ad with error : " + error->text());
                                    return;
                                  }
                                  if (!ad) {
                                    h.error("Unexpected error: Interstitial load event fired with null ad and null error.");
                                    return;
                                  }
                                  h.info("Interstitial ad loaded with response : " + ad->responseInfo());
                                  // The queued work shares ownership of the ad and so keeps it
                                  // alive until it is stored; if the client is gone, that hold is
                                  // simply dropped.
                                  h([ad](PrimaryAds& client) { client.storeInterstitial(ad); });
                                });
}

// Runs on the main thread. The handlers are hooked in the same piece of work that fills the slot,
// so `ShowInterstitialAd` cannot find an ad without them.
void PrimaryAds::storeInterstitial(std::shared_ptr<ads::InterstitialAd> ad) {
  interstitialAd = HeldAd<ads::InterstitialAd>(ad);
  const Handoff h = handoff();
  ad->events.onAdFullScreenContentFailed = [h](const ads::AdError& error) {
    h.statusAndRaise("Interstitial ad failed to load with error: " + error.message, &PrimaryAds::OnAdFailedToLoadEvent);
  };
  ad->events.onAdFullScreenContentOpened = [h] {
    h.status("Interstitial ad opening.");
    h([](PrimaryAds& client) { client.OnAdOpeningEvent.Invoke(); });
  };
  // Closing does not load the next interstitial; that takes another
  // `RequestAndLoadInterstitialAd`.
  ad->events.onAdFullScreenContentClosed = [h] {
    h.status("Interstitial ad closed.");
    h([](PrimaryAds& client) { client.OnAdClosedEvent.Invoke(); });
  };
  ad->events.onAdImpressionRecorded = [h] { h.status("Interstitial ad recorded an impression."); };
  ad->events.onAdPaid = [h](const ads::AdValue& value) {
    h.status(paidEventText("Interstitial ad received a paid event.", value));
  };
}

// Holding a live ad is not enough, as the ad itself must also say that it can still be shown.
bool PrimaryAds::IsInterstitialLoaded() const {
  const ads::InterstitialAd* ad = interstitialAd.live();
  return ad && ad->canShowAd();
}

void PrimaryAds::ShowInterstitialAd() {
  if (IsInterstitialLoaded()) {
    interstitialAd.live()->show();
  } else {
    // Unlike `ShowRewardedAd`, this starts no load when nothing is ready.
    PrintStatus("Interstitial ad is not ready yet.");
  }
}

void PrimaryAds::DestroyInterstitialAd() { interstitialAd.destroy(); }

// [Section] Rewarded videos

void PrimaryAds::RequestAndLoadRewardedAd() {
  PrintStatus("Requesting Rewarded ad.");
  const Handoff h = handoff();
  // The held ad is not destroyed first, because the reward callback calls this while that ad may
  // still be on screen. It keeps its slot until `storeRewarded` replaces it.
  network()->loadRewardedAd(AndroidRewardedVideoID, request(),
                            [h](std::shared_ptr<ads::RewardedAd> ad, std::optional<ads::AdError> error) {
                              if (error) {
                                h.error("Rewarded ad failed to load an ad with error : " + error->text());
                                return;
                              }
                              if (!ad) {
                                h.error("Unexpected error: Rewarded load event fired with null ad and null error.");
                                return;
                              }
                              h.info("Rewarded ad loaded with response : " + ad->responseInfo());
                              h([ad](PrimaryAds& client) { client.storeRewarded(ad); });
                            });
}

void PrimaryAds::storeRewarded(std::shared_ptr<ads::RewardedAd> ad) {
  rewardedAd = HeldAd<ads::RewardedAd>(ad);
  // Each ad gets its own state, shared with its close handler. A late close of an older ad then
  // updates its own show, even after `m_rewardedShow` has moved on to a newer one.
  auto show = std::make_shared<RewardedShow>();
  m_rewardedShow = show;
  const Handoff h = handoff();
  ad->events.onAdFullScreenContentFailed = [h](const ads::AdError&) {
    h.statusAndRaise("Reward ad failed to load.", &PrimaryAds::OnAdFailedToLoadEvent);
  };
  ad->events.onAdFullScreenContentOpened = [h] { h.statusAndRaise("Reward ad opening.", &PrimaryAds::OnAdOpeningEvent); };
  ad->events.onAdFullScreenContentClosed = [h, show] {
    h.status("Reward ad closed.");
    // The close is settled before the event is raised, so a listener runs after the payout if the
    // reward was already earned.
    h([show](PrimaryAds& client) {
      client.rewardedClosed(*show);
      client.OnAdClosedEvent.Invoke();
    });
  };
  ad->events.onAdImpressionRecorded = [h] { h.status("Reward ad recorded an impression."); };
  ad->events.onAdPaid = [h](const ads::AdValue& value) {
    h.status(paidEventText("Rewarded ad received a paid event.", value));
  };
}

bool PrimaryAds::isRewardedAdLoaded() const {
  const ads::RewardedAd* ad = rewardedAd.live();
  return ad && ad->canShowAd();
}

void PrimaryAds::ShowRewardedAd() {
  // A held ad that was already shown counts as none: showing it again could only fail,
  // and the garage's button would stay without a video for the rest of the run.
  if (!isRewardedAdLoaded()) {
    PrintStatus("Rewarded ad is not ready yet.");
    // This call only starts the load; nothing shows the video when it arrives, so the caller has
    // to ask again.
    RequestAndLoadRewardedAd();
    return;
  }
  const Handoff h = handoff();
  // Copied before the show, because the load started by the reward callback can replace
  // `m_rewardedShow`; the copy ties the reward to the ad that earned it.
  std::shared_ptr<RewardedShow> show = m_rewardedShow;
  rewardedAd.live()->show([h, show](const ads::Reward& reward) {
    h.info(reward.text() + "hello World Rewarded Ad!");
    h([show](PrimaryAds& client) {
      // Set before `payRewardOnce`, which tests it. If the reward comes first, that call finds
      // `closed` false and pays nothing, and the later close pays. If the close came first,
      // `closed` is already true and the coins are paid here.
      show->earned = true;
      client.RequestAndLoadRewardedAd();
      client.payRewardOnce(*show);
    });
  });
}

void PrimaryAds::rewardedClosed(RewardedShow& show) {
  show.closed = true;
  // An earned reward needs no new request here, since its callback has already made one.
  if (show.earned) {
    payRewardOnce(show);
  } else {
    // Closed before the end: no coins, and a fresh video for the next try.
    RequestAndLoadRewardedAd();
  }
}

void PrimaryAds::payRewardOnce(RewardedShow& show) {
  if (!show.earned || !show.closed || show.paid) return;
  // Set before the callback runs, so a call that comes back here during the payout returns at the
  // check above. It stays set even if no policy or callback is there to pay.
  show.paid = true;
  AdsHandler* policy = AdsHandler::Instance.get();
  if (policy && policy->RewardedAdCompleteCalback) policy->RewardedAdCompleteCalback();
}

// [Section] App-open ads

void PrimaryAds::RequestAndLoadAppOpenAd() {
  PrintStatus("Requesting App Open ad.");
  const Handoff h = handoff();
  // An app-open ad already held stays usable while the new one loads.
  network()->loadAppOpenAd(AndroidAppOpenID, request(),
                           [h](std::shared_ptr<ads::AppOpenAd> ad, std::optional<ads::AdError> error) {
                             if (error) {
                               h.error("App open ad failed to load an ad with error : " + error->text());
                               return;
                             }
                             if (!ad) {
                               h.error("Unexpected error: App open ad load event fired with  null ad and null error.");
                               return;
                             }
                             h.info("App open ad loaded with response : " + ad->responseInfo());
                             h([ad](PrimaryAds& client) { client.storeAppOpen(ad); });
                           });
}

void PrimaryAds::storeAppOpen(std::shared_ptr<ads::AppOpenAd> ad) {
  // The one it replaces will never be shown; free it, unless it is on screen now.
  if (!isShowingAppOpenAd) appOpenAd.destroy();
  // If the old ad is on screen, `m_showingAppOpen` keeps it alive after it loses the slot here.
  // Handlers are hooked only when the ad is shown.
  appOpenAd = HeldAd<ads::AppOpenAd>(std::move(ad));
  // Counted from the moment of storing: with four hours, an ad stored at 09:00 can be shown until
  // just before 13:00, and at 13:00 exactly it no longer counts as available.
  appOpenExpireTime = localNow() + APPOPEN_TIMEOUT;
}

bool PrimaryAds::IsAppOpenAdAvailable() const {
  // The first test also keeps a newer ad, loaded during a show, from being started over the one on
  // screen.
  return !isShowingAppOpenAd && appOpenAd.live() != nullptr && localNow() < appOpenExpireTime;
}

void PrimaryAds::ShowAppOpenAd() {
  // With nothing available the call ends silently and starts no load.
  if (!IsAppOpenAdAvailable()) return;
  std::shared_ptr<ads::AppOpenAd> ad = appOpenAd.shared();
  const Handoff h = handoff();
  // The ad owns its handlers, so they hold it weakly (a strong hold is a cycle that keeps
  // every shown app-open ad alive for the rest of the run); the client holds it while it shows.
  const std::weak_ptr<ads::AppOpenAd> weak = ad;
  // Shared by both endings, closed and failed, since either must clear `isShowingAppOpenAd` or no
  // further app-open ad could be shown. The lock succeeds because `m_showingAppOpen` still holds
  // the ad.
  auto gone = [h, weak] {
    h([weak](PrimaryAds& client) {
      if (std::shared_ptr<ads::AppOpenAd> ended = weak.lock()) client.appOpenGone(ended);
    });
  };
  ad->events.onAdFullScreenContentClosed = [h, gone] {
    h.status("App Open ad dismissed.");
    gone();
  };
  ad->events.onAdFullScreenContentFailed = [h, gone](const ads::AdError& error) {
    h.status("App Open ad failed to present with error: " + error.message);
    gone();
  };
  ad->events.onAdFullScreenContentOpened = [h] { h.status("App Open ad opened."); };
  ad->events.onAdImpressionRecorded = [h] { h.status("App Open ad recorded an impression."); };
  ad->events.onAdPaid = [h](const ads::AdValue& value) {
    h.status(paidEventText("App Open ad received a paid event.", value));
  };
  // The flag and the hold are set before `show()`, so an ending reported at once is handled after
  // them and not overwritten.
  isShowingAppOpenAd = true;
  m_showingAppOpen = ad;
  ad->show();
}

void PrimaryAds::appOpenGone(const std::shared_ptr<ads::AppOpenAd>& ad) {
  isShowingAppOpenAd = false;
  // The caller's own pointer keeps the ad alive past this reset, so it can still be destroyed
  // below.
  if (m_showingAppOpen == ad) m_showingAppOpen.reset();
  // Only the ad that ended is dropped; one loaded while it showed stays held.
  if (appOpenAd.shared() != ad) {
    // Say A is on screen when B loads: `storeAppOpen` leaves A alone and gives the slot to B. When
    // A ends it is destroyed here, and B waits for the next foreground.
    ad->destroy();
    return;
  }
  appOpenAd.destroy();
  appOpenAd.reset();
}

void PrimaryAds::OnAppStateChanged(ads::AppState state) {
  const Handoff h = handoff();
  h.info(std::string("App State is ") + ads::appStateName(state));
  // The state is captured by value for the later run; states other than `Foreground` are only
  // logged.
  h([state](PrimaryAds& client) {
    if (state == ads::AppState::Foreground) client.ShowAppOpenAd();
  });
}

// [Section] Ad inspector

void PrimaryAds::OpenAdInspector() {
  PrintStatus("Open ad Inspector.");
  const Handoff h = handoff();
  network()->openAdInspector([h](std::optional<ads::AdError> error) {
    // The network reports success by passing no error.
    if (error) {
      h.status("ad Inspector failed to open with error: " + error->text());
    } else {
      h.status("Ad Inspector opened successfully.");
    }
  });
}

}  // namespace offroad
