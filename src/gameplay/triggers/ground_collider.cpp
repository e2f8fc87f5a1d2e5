/*
 * Turns an impact with a tagged collider into a delayed level failure with the cause Water. The
 * tag is read from the collider's own object, and an impact that names no such object is ignored.
 * If no controller is found when the delay ends, nothing fails.
 */
#include "gameplay/triggers/ground_collider.h"

#include "gameplay/controller/controller_access.h"
#include "gameplay/controller/game_controller.h"
#include "gameplay/controller/tags.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace offroad {

void GroundCollider::handleImpact(engine::SceneObject& otherColliderObject) {
  if (otherColliderObject.tag() != tags::GroundCollider) return;
  engine().log().error("Ground Collided");
  invoke(ENGINE_OP(GroundCollider::GameOver), FailDelaySec);
}

void GroundCollider::GameOver() {
  if (auto* c = controllerFor(*this, GameController::Instance)) c->failLevel(FailureCause::Water);
}

void GroundCollider::onImpact(const engine::Impact& impact) noexcept {
  if (impact.otherColliderObject) handleImpact(*impact.otherColliderObject);
}

}  // namespace offroad
