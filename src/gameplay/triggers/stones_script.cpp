/*
 * Handles one vehicle contact after the first frame: records the pose for putting the vehicle
 * back, rumbles and shows the stones. It then either opens the next checkpoint and destroys itself
 * or, as the last of its chain, hides itself and schedules completion.
 */
#include "gameplay/triggers/stones_script.h"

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

void StonesScript::onFirstFrame() noexcept { flag = true; }

void StonesScript::handleEntered(engine::SceneObject& other) {
  if (other.tag() != tags::PlayerCar || !flag) return;
  flag = false;
  if (auto* back = BackToTrack::Instance.get()) back->checkpointPassed(object());
  rumbleIfWanted(engine(), 0.35f, 90);
  // Empty references are skipped, so one missing stone does not keep the others from appearing.
  for (const auto& stone : stones)
    if (auto* s = stone.get()) s->setActive(true);
  if (auto* next = nextCP.get()) {
    next->setActive(true);
    world().destroy(object());
  } else {
    // Deactivated, not destroyed as above, because the delayed call is a method of this component.
    object().setActive(false);
    invoke(ENGINE_OP(StonesScript::gameComplete), CompleteDelaySec);
  }
}

void StonesScript::gameComplete() {
  if (auto* c = controllerFor(*this, GameController::Instance)) c->LevelCompleted();
}

void StonesScript::onTriggerEntered(engine::Collider& other) noexcept { handleEntered(other.object()); }

}  // namespace offroad
