// The level controller's vehicle buttons: siren, drive type with its indicators, rear
// view, reset, and the two cross-promotion links.
#include "gameplay/controller/game_controller.h"

#include <fmt/format.h>

#include "gameplay/hud/cross_promotion.h"
#include "gameplay/vehicle/horn_handler.h"
#include "gameplay/vehicle/police_siren.h"
#include "gameplay/vehicle/wheel_drive.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/vehicle/vehicle_controller.h"

namespace offroad {

namespace {

// A negative index, an index past the end and an empty entry all give null, so callers need a
// single test. In a list of three, index 2 is the last that reaches an entry and index 3 gives
// null.
engine::SceneObject* entryAt(const std::vector<GameController::ObjectRef>& list, int32_t n) {
  return n >= 0 && static_cast<size_t>(n) < list.size() ? list[static_cast<size_t>(n)].get() : nullptr;
}

}  // namespace

// Flips the siren between on and off, with isSirenLight holding the state. Lamps and sound are
// handled separately: if one is missing, the other still switches and the flag still flips, so the
// next press goes the opposite way.
void GameController::sirenLightbuttonPressed() {
  engine::SceneObject* vehicle = currentVehicle.get();
  if (!vehicle) {
    // The siren is the vehicle's: with the vehicle gone it stays off (the level's end
    // switched it off).
    engine().log().info("GameController: no vehicle; the siren stays off");
    return;
  }
  PoliceSiren* lamps = vehicle->getComponentInChildren<PoliceSiren>(true);
  if (!lamps) engine().log().info("GameController: this vehicle has no siren lamps");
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

// The indicator is updated even when no vehicle or VehicleController was found. It therefore shows
// the type that was asked for, not one read back from the vehicle.
void GameController::WHeelDrive(int32_t wheeltypestate) {
  const engine::DriveType type = wheelDriveType(wheeltypestate);
  if (engine::SceneObject* vehicle = currentVehicle.get()) {
    if (auto* drive = vehicle->getComponentInChildren<engine::VehicleController>(true)) {
      drive->setDriveType(type);
    } else {
      engine().log().error("GameController: the vehicle has no VehicleController");
    }
  } else {
    engine().log().info("GameController: no vehicle; the drive type is not set");
  }
  showDriveIndicator(type);
}

void GameController::showDriveIndicator(engine::DriveType type) {
  const auto shown = static_cast<int32_t>(indicatorOf(type));
  // Each present entry is written, not just the new one, which also turns the previous indicator
  // off. If shown is 1, entry 0 goes off and entry 1 goes on. A missing entry is logged and the
  // loop carries on, so the others stay correct.
  for (int32_t k = 0; k < DriveIndicatorCount; ++k) {
    if (engine::SceneObject* indicator = entryAt(WheelTypeToggles, k)) {
      indicator->setActive(k == shown);
    } else {
      engine().log().error(fmt::format("GameController: WheelTypeToggles entry {} is missing", k));
    }
  }
}

// Silences the vehicle whatever state it is in. The siren source and the horns are reached without
// going through the vehicle, so they stop even when it is gone.
void GameController::stopVehicleSounds() {
  if (engine::AudioSource* siren = sirenAudio.get()) siren->stop();
  if (engine::SceneObject* vehicle = currentVehicle.get()) {
    if (auto* lamps = vehicle->getComponentInChildren<PoliceSiren>(true)) lamps->StopSiren();
    for (engine::AudioSource* source : vehicle->getComponentsInChildren<engine::AudioSource>(true)) source->stop();
  }
  // Cleared to match the stopped siren; left set, the next press of the siren button would take
  // the switch-off branch.
  isSirenLight = false;
  for (HornHandler* horn : world().findAllObjectsOfType<HornHandler>()) horn->StopHornSound();
}

void GameController::ToggleRearCamera() {
  if (!currentVehicle) {
    engine().log().info("GameController: no vehicle; the rear view stays as it is");
    return;
  }
  // The number of the vehicle actually built, so the view matches the vehicle driven.
  const int32_t n = selectedVehicleIndex();
  // The new state is worked out once and given to both the camera and its surface, so the two
  // cannot drift apart. It is stored at the end even if an entry was missing, and the next press
  // then asks for the opposite.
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
  // Lifts the vehicle from where it stands: at height 2 it goes to 2 + ResetLiftUnits. Only the
  // height changes, the angles are not written here, and repeated presses add up.
  t.setPosition(t.position() + engine::Vec3{0.0f, ResetLiftUnits, 0.0f});
}

void GameController::Crossadpromotionlinkgp() { engine().app().openUrl(cross_promotion::firstSiblingPage()); }

void GameController::CrosspromotionSecondLink() { engine().app().openUrl(cross_promotion::secondSiblingPage()); }

}  // namespace offroad
