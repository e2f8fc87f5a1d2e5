#pragma once
// `loadingmanager`, the loading overlay kept for the whole run; not `LoadingManager`
// (loading_manager.h), the loader of the "Loading" scene.
//
// The persistent loading screen: an overlay kept across scene loads that loads the next
// scene in the background, fills its bar over a fixed time (not tied to load progress)
// and only then lets the new scene appear. One per run, reached through `Instance`.

#include <memory>
#include <string>

#include "platform/core/handle.h"
#include "platform/scene/component.h"
#include "platform/tween/tweens.h"

namespace engine {
class SceneObject;
class SceneLoad;
class Text;
class UiRect;
class Image;
}  // namespace engine

namespace offroad {

class loadingmanager : public engine::Component {
  ENGINE_COMPONENT(loadingmanager)
 public:
  engine::Ref<engine::SceneObject> loadingScreen;  // the overlay shown while loading
  engine::Ref<engine::UiRect> progressBar;         // its Image's fill shows progress
  engine::Ref<engine::Text> progressText;          // not written
  std::string SceneToLoad;                         // scene name of the last request

  inline static engine::Ref<loadingmanager> Instance;

  // Shows the overlay and loads `SceneName` behind it; the new scene replaces the
  // current one once the bar is full. A new request replaces one still in progress.
  void LoadScene(const std::string& SceneName);
  // Hides the overlay (and the large banner) and asks for the top banner.
  void HideLoading();

 protected:
  void onCreated() noexcept override;
  void onEnabled() noexcept override;

 private:
  engine::Image* barImage() const;
  void releaseLoad();

  std::shared_ptr<engine::SceneLoad> m_load;  // the request the bar is filling for
  engine::TweenId m_barTween = 0;   // the bar's fill (or, without a bar, its wait)
  engine::TweenId m_hideTween = 0;  // the short wait before the overlay goes
};

}  // namespace offroad
