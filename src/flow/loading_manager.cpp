#include "flow/loading_manager.h"

#include "ads/primary_ads.h"
#include "flow/scene_names.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tweens.h"
#include "platform/ui/widgets.h"
#include "state/pref_keys.h"

namespace offroad {

namespace {

// How the loading scene goes on to each scene it knows.
struct Destination {
  std::string_view scene;
  double seconds;
  bool topBanner;  // the garage also asks for a top banner
};

constexpr Destination Destinations[] = {
    {scenes::GameplayAlias, scenes::LoadingSceneLongSec, false},
    {scenes::MainMenu, scenes::LoadingSceneShortSec, false},
    {scenes::LevelSelection, scenes::LoadingSceneShortSec, false},
    {scenes::VehicleSelection, scenes::LoadingSceneShortSec, true},
};

}  // namespace

void LoadingManager::onFirstFrame() noexcept { LoadScene(keys::SceneToLoad.read(engine().prefs())); }

void LoadingManager::LoadScene(const std::string& sceneName) { startSequence(loadAsychronously(sceneName)); }

void LoadingManager::HideLoading() {
  if (PrimaryAds* ads = PrimaryAds::Instance()) ads->HideLargeBannerAd();
}

engine::Sequence LoadingManager::loadAsychronously(std::string sceneName) {
  engine::Image* bar = LoadingLine ? LoadingLine.get()->object().getComponent<engine::Image>() : nullptr;
  if (bar) {
    bar->setFillAmount(0);
  } else {
    engine().log().error("LoadingManager: LoadingLine image missing");
  }
  engine().log().error("wHAT IS scene name " + sceneName);

  const Destination* to = nullptr;
  for (const auto& d : Destinations)
    if (d.scene == sceneName) to = &d;
  if (!to) co_return;

  // Linear and in real time, as the persistent loading screen's bar: the scene goes on
  // after a real wait, so the bar must not lag behind it on a slowed clock.
  if (bar)
    engine::Tweens::of(engine()).fillAmount(*bar, 1.0f, to->seconds, {}, engine::Ease::Linear,
                                            engine::TweenClock::Real);
  m_load = engine().scenes().loadSceneAsync(to->scene);
  m_load->setAllowSceneActivation(false);
  if (PrimaryAds* ads = PrimaryAds::Instance()) {
    if (to->topBanner) ads->RequestBannerAd();
    ads->RequestLargeBannerAd();
  }
  co_await engine::WaitRealSeconds{to->seconds};

  m_load->setAllowSceneActivation(true);
  HideLoading();
  m_load.reset();
}

}  // namespace offroad
