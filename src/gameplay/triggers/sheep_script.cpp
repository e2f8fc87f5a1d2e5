/*
 * On an impact with the vehicle, stops the path follower, sets the animator's death flag,
 * schedules the failure with the cause Animal and zeroes the velocity of the body that hit. The
 * follower is looked up at creation, and its reference is emptied on the first hit; the other
 * steps run on each matching impact.
 */
#include "gameplay/triggers/sheep_script.h"

#include "gameplay/controller/controller_access.h"
#include "gameplay/controller/game_controller.h"
#include "gameplay/controller/tags.h"
#include "platform/path/path_follower.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/animator.h"

namespace offroad {

void sheepScript::onCreated() noexcept { m_path = object().getComponent<engine::PathFollower>(); }

void sheepScript::handleImpact(engine::SceneObject& otherBodyObject, engine::RigidBody* otherBody) {
  if (otherBodyObject.tag() != tags::PlayerCar) return;
  // After the first impact the follower is already stopped and its reference dropped.
  if (auto* path = m_path.get()) {
    path->stopAllSequences();
    path->stopForGood();
    m_path.reset();
  }
  // A missing animator is only logged, so the level still fails without the fall being shown.
  if (auto* animator = object().getComponentInChildren<engine::Animator>()) {
    animator->setBool(DeadFlag, true);
  } else {
    engine().log().error("sheepScript: no Animator");
  }
  invoke(ENGINE_OP(sheepScript::GameOver), FailDelaySec);
  // The velocity is zeroed at the moment of impact; nothing here holds the vehicle still during
  // the delay.
  if (otherBody) otherBody->setVelocity({0, 0, 0});
}

void sheepScript::GameOver() {
  if (auto* c = controllerFor(*this, GameController::Instance)) c->failLevel(FailureCause::Animal);
}

void sheepScript::onImpact(const engine::Impact& impact) noexcept {
  if (impact.otherObject) handleImpact(*impact.otherObject, impact.otherBody);
}

}  // namespace offroad
