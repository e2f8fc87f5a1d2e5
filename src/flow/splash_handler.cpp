/*
 * Waits one second after the first frame, then asks the persistent loading screen for the main
 * menu and sets two markers.
 */
#include "flow/splash_handler.h"

#include <string>

#include "flow/loadingmanager.h"
#include "flow/scene_names.h"
#include "platform/scene/engine.h"
#include "state/pref_keys.h"

namespace offroad {

void SplashHandler::onFirstFrame() noexcept { invoke(ENGINE_OP(SplashHandler::LoadScene), 1.0); }

void SplashHandler::LoadScene() {
  if (loadingmanager* loader = loadingmanager::Instance.get()) {
    loader->LoadScene(std::string(scenes::MainMenu));
  } else {
    engine().log().error("SplashHandler: loadingmanager missing");
  }
  // Both markers are written even when the loading screen is missing and no scene load was
  // requested.
  keys::AppOpen.write(engine().prefs(), 1);
  keys::Splash.write(engine().prefs(), 1);
}

}  // namespace offroad
