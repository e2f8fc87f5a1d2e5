/*
 * Shows the key screen at the first frame and hides it on request, both through one helper that
 * logs an error when it is missing.
 */
#include "gameplay/hud/gameplay_key_disabler.h"

#include "platform/scene/engine.h"

namespace offroad {

void GameplayKeyDisabler::onFirstFrame() noexcept { showKeyScreen(true); }

void GameplayKeyDisabler::DisbletheKeyScreen() { showKeyScreen(false); }

void GameplayKeyDisabler::showKeyScreen(bool shown) {
  if (!KeyScreen) {
    engine().log().error("GameplayKeyDisabler: KeyScreen is missing");
    return;
  }
  KeyScreen.get()->setActive(shown);
}

}  // namespace offroad
