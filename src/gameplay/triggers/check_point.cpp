/*
 * Handles one vehicle contact: records this checkpoint as the pose to put the vehicle back on,
 * rumbles, hands over to the next checkpoint if there is one, and then tells the scene. The flag
 * starts false, so a contact before the first frame is ignored as well.
 */
#include "gameplay/triggers/check_point.h"

#include "gameplay/controller/controller_access.h"
#include "gameplay/controller/game_controller.h"
#include "gameplay/controller/tags.h"
#include "gameplay/vehicle/back_to_track.h"
#include "gameplay/vehicle/vibration.h"
#include "platform/scene/engine.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace offroad {

void checkPoint::onFirstFrame() noexcept { flag = true; }

void checkPoint::handleEntered(engine::SceneObject& other) {
  if (other.tag() != tags::PlayerCar || !flag) return;
  flag = false;
  // Must come before the object is destroyed or deactivated below, since the pose is read from its
  // transform.
  if (auto* back = BackToTrack::Instance.get()) back->checkpointPassed(object());
  rumbleIfWanted(engine(), 0.35f, 90);
  if (auto* next = nextCheckPoint.get()) {
    next->setActive(true);
    world().destroy(object());
  } else {
    object().setActive(false);
  }
  if (passed) passed(*this);
}

void checkPoint::GameComplete() {
  if (auto* c = controllerFor(*this, GameController::Instance)) c->LevelCompleted();
}

void checkPoint::onTriggerEntered(engine::Collider& other) noexcept { handleEntered(other.object()); }

}  // namespace offroad
