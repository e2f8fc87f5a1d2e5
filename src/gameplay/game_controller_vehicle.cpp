// The level controller's vehicle buttons: siren, drive type with its indicators, rear
// view, reset, and the two cross-promotion links.
#include "gameplay/game_controller.h"

#include <fmt/format.h>

#include "gameplay/cross_promotion.h"
#include "gameplay/police_siren.h"
#include "gameplay/wheel_drive.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/vehicle/vehicle_controller.h"

namespace offroad {

namespace {

// Gives null for a negative number, a number past the end and an empty reference alike, so callers
// need a single test. With three entries, 2 gives the last one while 3 and -1 give null.
engine::SceneObject* entryAt(const std::vector<GameController::ObjectRef>& list, int32_t n) {
  return n >= 0 && static_cast<size_t>(n) < list.size() ? list[static_cast<size_t>(n)].get() : nullptr;
}

}  // namespace

// One press turns the siren on, the next turns it off. isSirenLight flips even when the vehicle,
// its lamps or the sound is missing, so each part is driven only if present and the toggle stays
// in step with the presses.
void GameController::sirenLightbuttonPressed() {
  engine::SceneObject* vehicle = currentVehicle.get();
  PoliceSiren* lamps = vehicle ? vehicle->getComponentInChildren<PoliceSiren>(true) : nullptr;
  if (!vehicle) {
    engine().log().info("GameController: no vehicle; the siren lamps are left alone");
  } else if (!lamps) {
    engine().log().info("GameController: this vehicle has no siren lamps");
  }
  engine::AudioSource* sound = sirenAudio.get();
  if (!sound) engine().log().error("GameController: sirenAudio is missing");
  if (!isSirenLight) {
    isSirenLight = true;
    if (sound) sound->play();
    if (lamps) lamps->PlaySiren();
  } else {
    if (sound) sound->stop();
    if (lamps) lamps->StopSiren();
    isSirenLight = false;
  }
}

void GameController::WheelDriveWrapper() { WHeelDrive(takeWheelDriveState(WheeltypetoggleVal)); }

// The drive type and the indicators are handled separately: without a vehicle the indicators still
// change.
void GameController::WHeelDrive(int32_t wheeltypestate) {
  const WheelDriveStep step = wheelDriveStep(wheeltypestate);
  if (engine::SceneObject* vehicle = currentVehicle.get()) {
    if (auto* drive = vehicle->getComponentInChildren<engine::VehicleController>(true)) {
      drive->setDriveType(step.driveType);
    } else {
      engine().log().error("GameController: the vehicle has no VehicleController");
    }
  } else {
    engine().log().info("GameController: no vehicle; the drive type is not set");
  }
  // None has to leave before the lookups below, which use the enum's values as positions in
  // WheelTypeToggles; the order of that list must therefore match DriveIndicator.
  if (step.shown == DriveIndicator::None) return;
  const auto shown = static_cast<int32_t>(step.shown);
  const auto hidden = static_cast<int32_t>(step.hidden);
  if (engine::SceneObject* on = entryAt(WheelTypeToggles, shown)) {
    on->setActive(true);
  } else {
    engine().log().error(fmt::format("GameController: WheelTypeToggles entry {} is missing", shown));
  }
  if (engine::SceneObject* off = entryAt(WheelTypeToggles, hidden)) {
    off->setActive(false);
  } else {
    engine().log().error(fmt::format("GameController: WheelTypeToggles entry {} is missing", hidden));
  }
}

void GameController::ToggleRearCamera() {
  if (!currentVehicle) {
    engine().log().info("GameController: no vehicle; the rear view stays as it is");
    return;
  }
  // The number of the vehicle actually built, so the view matches the vehicle driven.
  const int32_t n = selectedVehicleIndex();
  // Worked out once from the flag so that the camera and its surface get the same state. The flag
  // is stored even if one of them is missing, while the early return above leaves it untouched.
  const bool show = !rearcameratoggle;
  engine::SceneObject* camera = entryAt(RearCameras, n);
  engine::SceneObject* surface = entryAt(RearCameraPlanners, n);
  if (camera) {
    camera->setActive(show);
  } else {
    engine().log().error(fmt::format("GameController: RearCameras entry {} is missing", n));
  }
  if (surface) {
    surface->setActive(show);
  } else {
    engine().log().error(fmt::format("GameController: RearCameraPlanners entry {} is missing", n));
  }
  rearcameratoggle = show;
}

void GameController::resetCar() {
  engine::SceneObject* vehicle = currentVehicle.get();
  if (!vehicle) {
    engine().log().info("GameController: no vehicle to reset");
    return;
  }
  engine::Transform& t = vehicle->transform();
  // Adds to the current height only: x, z and rotation are not changed here, and a second press
  // lifts the vehicle again from wherever it is by then.
  t.setPosition(t.position() + engine::Vec3{0.0f, ResetLiftUnits, 0.0f});
}

void GameController::Crossadpromotionlinkgp() { engine().app().openUrl(cross_promotion::firstSiblingPage()); }

void GameController::CrosspromotionSecondLink() { engine().app().openUrl(cross_promotion::secondSiblingPage()); }

}  // namespace offroad
