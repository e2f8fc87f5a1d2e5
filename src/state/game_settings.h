#pragma once
// The time scales of pausing and resuming play, held by one persistent component.
// Every settings component kept across scene loads stays alive; `Instance` names the
// most recently created one.

#include <string>

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace offroad {

class GameSettings : public engine::Component {
  ENGINE_COMPONENT(GameSettings)
 public:
  float pausedTimeScale = 0.001f;  // while the in-level pause menu is open
  float resumedTimeScale = 1.0f;   // on resume, and when the in-level interface leaves
  // Scene name defaults; nothing reads them.
  std::string gamePlaySceneName = "GamePlay";
  std::string homeSceneName = "MainMenu";
  std::string loadingSceneName = "Loading";
  std::string garageSceneName = "VehicleSelection";

  inline static engine::Ref<GameSettings> Instance;

 protected:
  void onCreated() noexcept override;
};

}  // namespace offroad
