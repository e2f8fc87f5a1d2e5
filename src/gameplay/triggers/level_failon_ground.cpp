/*
 * Fails the level by two routes: an impact with an object tagged Ground gives the cause Rock,
 * while entering a volume tagged GroundCollider schedules LevelFail, which gives the cause Water.
 * Both use the controller reference filled at the first frame.
 */
#include "gameplay/triggers/level_failon_ground.h"

#include "gameplay/controller/controller_access.h"
#include "gameplay/controller/game_controller.h"
#include "gameplay/controller/tags.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace offroad {

void LevelFailonGround::onFirstFrame() noexcept {
  GPController = findController(*this);
  GameController* c = controllerFor(*this, GPController);
  // In free mode, or without a controller, the arrow is left as the scene set it rather than
  // hidden.
  if (c && !c->isFreeMode) setShownChecked(*this, Arrow, true, "Arrow");
}

void LevelFailonGround::handleImpact(engine::SceneObject& otherBodyObject) {
  if (otherBodyObject.tag() != tags::Ground) return;
  engine().log().error("Level Is failed after collision");
  if (auto* c = controllerFor(*this, GPController)) c->failLevel(FailureCause::Rock);
}

void LevelFailonGround::handleEntered(engine::SceneObject& other) {
  if (other.tag() != tags::GroundCollider) return;
  engine().log().error("Level Is failed after triggered");
  invoke(ENGINE_OP(LevelFailonGround::LevelFail), TriggeredFailDelaySec);
}

void LevelFailonGround::LevelFail() {
  if (auto* c = controllerFor(*this, GPController)) c->failLevel(FailureCause::Water);
}

void LevelFailonGround::onTriggerEntered(engine::Collider& other) noexcept { handleEntered(other.object()); }
void LevelFailonGround::onImpact(const engine::Impact& impact) noexcept {
  // The tag is read from the body's object when there is one, so a Ground tag only on a child
  // collider of that body does not count.
  if (impact.otherObject) handleImpact(*impact.otherObject);
}

}  // namespace offroad
