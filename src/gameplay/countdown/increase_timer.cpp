/*
 * Turns a trigger contact by the player's vehicle into extra level time through the controller,
 * then switches its own object off.
 */
#include "gameplay/countdown/increase_timer.h"

#include "gameplay/controller/controller_access.h"
#include "gameplay/controller/game_controller.h"
#include "gameplay/controller/tags.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_object.h"

namespace offroad {

void IncreaseTimer::onFirstFrame() noexcept { GPcontroller = findController(*this); }

void IncreaseTimer::handleEntered(engine::SceneObject& other) {
  // If no controller is found the bonus is lost, because the pickup is switched off either way.
  if (other.tag() == tags::PlayerCar)
    if (auto* c = controllerFor(*this, GPcontroller)) c->increasetimeoncheck(TimetoIncrease);
  object().setActive(false);
}

void IncreaseTimer::onTriggerEntered(engine::Collider& other) noexcept { handleEntered(other.object()); }

}  // namespace offroad
