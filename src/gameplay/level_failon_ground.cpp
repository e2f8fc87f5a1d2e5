/*
 * Fails the level on contact with the ground, by two routes. An impact with a Ground-tagged body
 * ends it at once; entering a GroundCollider-tagged object ends it after TriggeredFailDelaySec.
 */
#include "gameplay/level_failon_ground.h"

#include "gameplay/controller_access.h"
#include "gameplay/game_controller.h"
#include "gameplay/tags.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace offroad {

void LevelFailonGround::onFirstFrame() noexcept {
  GPController = findController(*this);
  GameController* c = controllerFor(*this, GPController);
  if (c && !c->isFreeMode) setShownChecked(*this, Arrow, true, "Arrow");
}

void LevelFailonGround::handleImpact(engine::SceneObject& otherBodyObject) {
  if (otherBodyObject.tag() != tags::Ground) return;
  engine().log().error("Level Is failed after collision");
  if (auto* c = controllerFor(*this, GPController)) c->levelFailed();
}

void LevelFailonGround::handleEntered(engine::SceneObject& other) {
  if (other.tag() != tags::GroundCollider) return;
  engine().log().error("Level Is failed after triggered");
  // LevelFail looks the controller up when the delay has passed, so nothing happens if none is
  // found then.
  invoke(&LevelFailonGround::LevelFail, "LevelFail", TriggeredFailDelaySec);
}

void LevelFailonGround::LevelFail() {
  if (auto* c = controllerFor(*this, GPController)) c->levelFailed();
}

}  // namespace offroad
