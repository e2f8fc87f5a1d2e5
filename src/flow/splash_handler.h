#pragma once
// The splash hand-over: one second after the splash's first frame the persistent
// loading screen loads the main menu, and the markers "AppOpen" and "Splash" are set.

#include "platform/scene/component.h"

namespace offroad {

class SplashHandler : public engine::Component {
  ENGINE_COMPONENT(SplashHandler)
 public:
  void LoadScene();

 protected:
  void onFirstFrame() noexcept override;
};

}  // namespace offroad
