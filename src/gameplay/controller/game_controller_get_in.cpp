// The level controller's switch from walking to driving: the fade, the get-in button
// and the hand-over of the controls. Part of GameController (game_controller.h).
#include "gameplay/controller/game_controller.h"

#include "flow/fade_inand_fade_out.h"
#include "gameplay/triggers/detect_the_carand_btn.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace offroad {

void GameController::FadeInFunction() {
  if (auto* fade = FadeinFadeOutScript.get()) {
    fade->StartFadingIn();
  } else {
    engine().log().error("GameController: FadeinFadeOutScript is missing");
  }
}

void GameController::FadeoutFunction() {
  if (auto* fade = FadeinFadeOutScript.get()) {
    fade->StartFadingOut();
  } else {
    engine().log().error("GameController: FadeinFadeOutScript is missing");
  }
}

// The flag is cleared before anything is scheduled, so a second press takes the early return and
// cannot queue another fade and hand-over.
void GameController::SitInCarButtonPressed() {
  if (!m_onFoot) {
    engine().log().info("GameController: the player is not on foot; the get-in button does nothing");
    return;
  }
  m_onFoot = false;
  setShown(GoinsideTheCarBtn, false, "GoinsideTheCarBtn");
  for (DetectTheCarandBtn* spot : world().findAllObjectsOfType<DetectTheCarandBtn>()) spot->spend();
  FadeInFunction();
  // Both delays count from this press, not one after the other, so the hand-over stays behind the
  // fade only while ChangeControlsDelaySec is shorter than FadeBackDelaySec.
  invoke(ENGINE_OP(GameController::ChangeControlstoCar), ChangeControlsDelaySec);
  invoke(ENGINE_OP(GameController::FadeoutFunction), FadeBackDelaySec);
  // These objects go at once, without waiting for the delayed hand-over. Empty entries are passed
  // over, and with no current level nothing is hidden.
  if (LevelInfo* level = currentLevel())
    for (const auto& o : level->objectsToDisable)
      if (auto* object = o.get()) object->setActive(false);
}

void GameController::ChangeControlstoCar() {
  setShown(PlayerControllerCanvas, false, "PlayerControllerCanvas");
  setShown(PlayerCamera, false, "PlayerCamera");
  setShown(PlayerCharacter, false, "PlayerCharacter");
  setShown(GoinsideTheCarBtn, false, "GoinsideTheCarBtn");
  // Free mode has no level to set up, so only level play passes the vehicle to initLevel.
  if (!isFreeMode) initLevel(currentVehicle.get());
  showVehicleInterface(true);
}

}  // namespace offroad
