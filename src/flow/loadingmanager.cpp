#include "flow/loadingmanager.h"

#include "ads/ads_handler.h"
#include "flow/scene_names.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/widgets.h"

namespace offroad {

void loadingmanager::onCreated() noexcept {
  if (Instance && Instance.get() != this) {
    // Removed at once, so the copy never shows or runs in the scene that brought it.
    world().destroyImmediate(object());
    return;
  }
  Instance = this;
  world().keepAcrossScenes(object());
}

void loadingmanager::onEnabled() noexcept {
  if (engine::Image* bar = barImage()) bar->setFillAmount(0);
}

engine::Image* loadingmanager::barImage() const {
  if (!progressBar) return nullptr;
  return progressBar.get()->object().getComponent<engine::Image>();
}

void loadingmanager::LoadScene(const std::string& SceneName) {
  auto& tweens = engine::Tweens::of(engine());
  // A request still filling its bar is dropped: its load stays held and never shows,
  // so two quick presses cannot make two scene changes.
  if (m_barTween) tweens.kill(m_barTween);
  if (m_hideTween) tweens.kill(m_hideTween);
  m_barTween = 0;
  m_hideTween = 0;

  engine::Image* bar = barImage();
  if (bar) {
    bar->setFillAmount(0);
  } else {
    engine().log().error("loadingmanager: progressBar image missing");
  }
  if (loadingScreen) {
    loadingScreen.get()->setActive(true);
  } else {
    engine().log().error("loadingmanager: loadingScreen missing");
  }
  SceneToLoad = SceneName;

  m_load = engine().scenes().loadSceneAsync(SceneName);
  m_load->setAllowSceneActivation(false);

  const double barSec = scenes::loadingBarTimeSec(SceneName);
  engine::Ref<loadingmanager> self(this);
  auto release = [self] {
    if (self) self.get()->releaseLoad();
  };
  // Real time: the bar stands for the load, not for the level behind it, so whatever
  // slows or stops the game (a pause, a dialog, a level's slow-motion end) cannot hold it.
  if (bar) {
    // Linear: the bar's time is fixed, and an eased fill would crawl through its last
    // stretch while the player waits.
    m_barTween = tweens.fillAmount(*bar, 1.0f, barSec, release, engine::Ease::Linear, engine::TweenClock::Real);
  } else {
    // Without a bar the load still waits the bar time before it shows.
    m_barTween = tweens.delay(this, barSec, release, engine::TweenClock::Real);
  }

  if (AdsHandler* ads = AdsHandler::Instance.get()) ads->ShowLargeBanner();
}

void loadingmanager::releaseLoad() {
  m_barTween = 0;
  if (m_load) m_load->setAllowSceneActivation(true);
  m_load.reset();
  engine::Ref<loadingmanager> self(this);
  m_hideTween = engine::Tweens::of(engine()).delay(
      this, 0.2,
      [self] {
        if (!self) return;
        self.get()->m_hideTween = 0;
        self.get()->HideLoading();
      },
      engine::TweenClock::Real);
}

void loadingmanager::HideLoading() {
  if (AdsHandler* ads = AdsHandler::Instance.get()) {
    ads->ShowBannerOnTop();
    ads->HideLargeBanner();
  }
  if (loadingScreen) loadingScreen.get()->setActive(false);
  stopAllSequences();
}

}  // namespace offroad
