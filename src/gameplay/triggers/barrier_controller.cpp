/*
 * Turns contacts of objects tagged PlayerCar into animator triggers: entering fires Open, leaving
 * fires Close. Both go through one helper, which logs an error when no animator is set. No state
 * is kept between contacts, so a Close is sent even if no Open came before it.
 */
#include "gameplay/triggers/barrier_controller.h"

#include "gameplay/controller/tags.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/animator.h"

namespace offroad {

void BarrierController::fire(std::string_view trigger) {
  if (auto* a = anim.get()) {
    a->setTrigger(trigger);
  } else {
    engine().log().error("BarrierController: anim is missing");
  }
}

void BarrierController::handleEntered(engine::SceneObject& other) {
  if (other.tag() == tags::PlayerCar) fire(OpenTrigger);
}

void BarrierController::handleLeft(engine::SceneObject& other) {
  if (other.tag() == tags::PlayerCar) fire(CloseTrigger);
}

void BarrierController::onTriggerEntered(engine::Collider& other) noexcept { handleEntered(other.object()); }
void BarrierController::onTriggerLeft(engine::Collider& other) noexcept { handleLeft(other.object()); }

}  // namespace offroad
