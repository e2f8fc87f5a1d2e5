#pragma once
// `LoadingManager`, the loader of the "Loading" scene; not `loadingmanager`
// (loadingmanager.h), the loading overlay kept for the whole run.
//
// The loader of the "Loading" scene: goes on to the scene named by "SceneToLoad"
// ("GamePlay" when absent) behind its own bar, waiting a fixed real time. A name it
// does not know ends the load at once and the loading scene stays.

#include <memory>
#include <string>

#include "platform/core/handle.h"
#include "platform/scene/component.h"
#include "platform/scene/sequence.h"

namespace engine {
class SceneObject;
class SceneLoad;
class Slider;
class Text;
class UiRect;
}  // namespace engine

namespace offroad {

class LoadingManager : public engine::Component {
  ENGINE_COMPONENT(LoadingManager)
 public:
  engine::Ref<engine::SceneObject> loadingScreen;  // not used
  engine::Ref<engine::Slider> slider;              // not used
  engine::Ref<engine::Text> loadingText;           // not used
  engine::Ref<engine::UiRect> LoadingLine;         // its Image's fill is the bar

  void LoadScene(const std::string& sceneName);
  // Hides the primary network's large banner when one is held.
  void HideLoading();

  engine::Sequence loadAsychronously(std::string sceneName);

 protected:
  void onFirstFrame() noexcept override;

 private:
  std::shared_ptr<engine::SceneLoad> m_load;
};

}  // namespace offroad
