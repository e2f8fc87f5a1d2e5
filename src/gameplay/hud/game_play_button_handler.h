#pragma once
// The buttons of the pause menu and of the completion and failure screens: pause,
// resume, restart, next level and home. Each plays the click sound first (when the
// scene has a click-sound object), then changes the time scale, the ads and the scene.

#include <cstdint>

#include "platform/core/handle.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace offroad {

class SoundManager;

class GamePlayButtonHandler : public engine::Component {
  ENGINE_COMPONENT(GamePlayButtonHandler)
 public:
  engine::Ref<engine::SceneObject> pauseScreen;  // the pause menu; optional
  // Bound of the next-level step, read from "TotalLevels" (default 10) when the
  // component is created; the same bound serves every environment.
  int32_t totalLevels = 10;
  engine::Ref<SoundManager> Soundmanager;  // found when created; optional

  void PauseBtnClicked();
  void ResumeBtnClicked();
  void RestartBtnClicked();
  void NextLevelBtnClicked();
  void BackToHomeBtnClicked();

 protected:
  void onCreated() noexcept override;

 private:
  void playClick();
  void showPauseScreen(bool shown);
  void setTimeScale(bool paused);
  // Ends the level run without an outcome, stores `sceneToLoad` under "SceneToLoad",
  // restores the running time scale and loads `scene` behind the persistent loading
  // screen.
  void leaveThroughLoadingScreen(const char* sceneToLoad, const char* scene);
  void hideLargeBanner();
};

}  // namespace offroad
