/*
 * Remembers two poses, the start of the run and the last checkpoint, and moves the vehicle to one
 * of them on request. Updates store the start once, checkpoints report themselves as they are
 * passed, and putBack picks the target, rights the vehicle and charges the countdown. The
 * component's own controller and countdown references are used first, the shared instances
 * otherwise.
 */
#include "gameplay/vehicle/back_to_track.h"

#include <fmt/format.h>

#include "gameplay/controller/game_controller.h"
#include "gameplay/countdown/timer.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/vehicle/vehicle_controller.h"

namespace offroad {

void BackToTrack::onCreated() noexcept { Instance = this; }

GameController* BackToTrack::gameController() const {
  return controller ? controller.get() : GameController::Instance.get();
}

void BackToTrack::onUpdate() noexcept {
  if (m_start) return;
  // The start is where the vehicle stands when the run begins: the countdown's first
  // second in a level, the first frame with a vehicle in free driving.
  const GameController* c = gameController();
  const engine::SceneObject* vehicle = c ? c->currentVehicle.get() : nullptr;
  if (!vehicle || c->isOnFoot()) return;
  const Timer* timer = countdown ? countdown.get() : Timer::Instance.get();
  // In a level, no start is stored until a countdown exists and is running; until then each update
  // tries again.
  if (!c->isFreeMode && !(timer && timer->isRunning)) return;
  m_start = Pose{vehicle->transform().position(), vehicle->transform().eulerAngles()};
}

void BackToTrack::checkpointPassed(const engine::SceneObject& checkpoint) {
  // Position and angles are stored as values, because the checkpoint may be destroyed right after
  // this call.
  m_checkpoint = Pose{checkpoint.transform().position(), checkpoint.transform().eulerAngles()};
}

std::optional<BackToTrack::Pose> BackToTrack::target() const { return m_checkpoint ? m_checkpoint : m_start; }

bool BackToTrack::putBack() {
  GameController* c = gameController();
  engine::SceneObject* vehicle = c ? c->currentVehicle.get() : nullptr;
  const std::optional<Pose> to = target();
  // Everything is checked before the vehicle is touched, so a refused request moves nothing and
  // costs no time.
  if (!vehicle || !to || c->isOnFoot() || c->outcome() != GameController::Outcome::None) {
    engine().log().info("Back to the track: nothing to put back now");
    return false;
  }
  // Only the height is raised: a pose at (10, 3, 7) puts the vehicle at (10, 5, 7).
  vehicle->transform().setPosition(to->position + engine::Vec3{0, DropUnits, 0});
  vehicle->transform().setEulerAngles(to->euler);
  if (auto* drive = c->vehicleController()) drive->resetUpright();
  engine().log().info(fmt::format("Back to the track at ({:.1f}, {:.1f}, {:.1f}){}", to->position.x, to->position.y,
                                  to->position.z, m_checkpoint ? "" : ", the start"));
  if (Timer* timer = countdown ? countdown.get() : Timer::Instance.get(); timer && !c->isFreeMode)
    timer->takeTime(CostSec);
  return true;
}

}  // namespace offroad
