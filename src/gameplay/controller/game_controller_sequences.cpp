// The level's opening camera tour with its objective dialog, and the two end scenes
// that come between the finish and the completion screen. Every wait is in scaled game
// time, so a paused game stretches them like everything else.

#include "gameplay/controller/game_controller.h"

#include <fmt/format.h>

#include "flow/fade_inand_fade_out.h"
#include "gameplay/controller/tags.h"
#include "gameplay/countdown/timer.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/sequence.h"
#include "platform/ui/widgets.h"
#include "state/pref_keys.h"

namespace offroad {

namespace {

void placeAt(engine::SceneObject& object, const engine::SceneObject& pose) {
  object.transform().setPosition(pose.transform().position());
  object.transform().setEulerAngles(pose.transform().eulerAngles());
}

}  // namespace

// [Section] Opening

void GameController::openLevel() {
  LevelInfo* level = currentLevel();
  if (!level) return;
  if (!level->CameraPositions.empty()) holdForTour(*level);
  startSequence(CameraAnimations());
}

void GameController::holdForTour(const LevelInfo& level) {
  m_tourHeld = true;
  if (Timer* timer = Timer::Instance.get(); timer && timer->isRunning) {
    timer->PauseTimer();
    m_tourHeldCountdown = true;
  }
  if (m_onFoot) {
    setShown(PlayerControllerCanvas, false, "PlayerControllerCanvas");
    setShown(PlayerCamera, false, "PlayerCamera");
  } else {
    showVehicleInterface(false);
  }
  // The tour opens on its first pose, which the loop never moves to.
  if (auto* camera = AnimationCamera.get()) {
    if (auto* first = level.CameraPositions.front().get()) placeAt(*camera, *first);
    camera->setActive(true);
  } else {
    engine().log().error("GameController: AnimationCamera is missing");
  }
  if (auto* skip = TourSkipButton.get()) skip->setActive(true);
}

void GameController::releaseTour() {
  if (auto* skip = TourSkipButton.get()) skip->setActive(false);
  if (!m_tourHeld) return;
  m_tourHeld = false;
  // The player may have ended the level meanwhile (a pause menu's restart); the
  // controls stay as the outcome left them.
  if (m_outcome != Outcome::None) return;
  if (m_onFoot) {
    setShown(PlayerControllerCanvas, true, "PlayerControllerCanvas");
    setShown(PlayerCamera, true, "PlayerCamera");
  } else {
    showVehicleInterface(true);
  }
  if (m_tourHeldCountdown) {
    m_tourHeldCountdown = false;
    if (Timer* timer = Timer::Instance.get()) timer->ResumeTimer();
  }
}

engine::Sequence GameController::CameraAnimations() {
  LevelInfo* level = currentLevel();
  const std::vector<ObjectRef> tour = level ? level->CameraPositions : std::vector<ObjectRef>();
  if (tour.empty()) {
    // Nothing to show: the level opens on its objective at once.
    ShowObjectiveDialgoue();
    ShowCharacterControllerScreen();
    releaseTour();
    co_return;
  }
  m_tourPlaying = true;
  const uint64_t run = ++m_tourRun;
  for (size_t j = 1; j < tour.size(); ++j) {
    FadeInFunction();
    co_await engine::WaitSeconds{TourStepSec};
    if (run != m_tourRun) co_return;
    engine::SceneObject* camera = AnimationCamera.get();
    engine::SceneObject* pose = tour[j].get();
    if (!camera) engine().log().error("GameController: AnimationCamera is missing");
    if (!pose) engine().log().error(fmt::format("GameController: level {} has no CameraPositions[{}]", currentLevelNo, j));
    if (camera && pose) placeAt(*camera, *pose);
    FadeoutFunction();
    co_await engine::WaitSeconds{TourStepSec};
    if (run != m_tourRun) co_return;
  }
  FadeInFunction();
  co_await engine::WaitSeconds{TourStepSec};
  if (run != m_tourRun) co_return;
  invoke(ENGINE_OP(GameController::FadeoutFunction), TourPictureBackSec);
  setShown(AnimationCamera, false, "AnimationCamera");
  invoke(ENGINE_OP(GameController::ShowObjectiveDialgoue), TourPictureBackSec);
  invoke(ENGINE_OP(GameController::ShowCharacterControllerScreen), CharacterScreenDelaySec);
  m_tourPlaying = false;
  if (auto* skip = TourSkipButton.get()) skip->setActive(false);
  // The controls and the countdown come back with the picture.
  invoke(ENGINE_OP(GameController::releaseTour), TourPictureBackSec);
}

void GameController::SkipCameraAnimations() {
  if (!m_tourPlaying) {
    engine().log().info("GameController: no camera tour is playing; nothing to skip");
    return;
  }
  m_tourPlaying = false;
  ++m_tourRun;
  stopFades();
  setShown(AnimationCamera, false, "AnimationCamera");
  ShowObjectiveDialgoue();
  ShowCharacterControllerScreen();
  releaseTour();
}

// A skip cuts a fade short: its sequence and its pending hide must not reach into the
// next fade (the get-in's), and the picture is clear at once.
void GameController::stopFades() {
  if (auto* fade = FadeinFadeOutScript.get()) {
    fade->stopAllSequences();
    fade->cancelInvoke("DisabletheImageNow");
    fade->DisabletheImageNow();
  }
}

void GameController::ShowObjectiveDialgoue() {
  LevelInfo* level = currentLevel();
  engine::SceneObject* textObject = ObjectiveText.get();
  engine::Text* text = textObject ? textObject->getComponent<engine::Text>() : nullptr;
  if (!text) {
    engine().log().error("GameController: ObjectiveText is missing");
  } else if (level) {
    text->text = level->ObjectiveText;
  }
  setShown(objectiveScreen, true, "objectiveScreen");
}

void GameController::ShowCharacterControllerScreen() { setShown(CharacterController, true, "CharacterController"); }

// [Section] End scenes

void GameController::startEndScene(LevelEnding kind) {
  m_endScenePlaying = true;
  // The run is won: nothing is left to count down or drive while the scene plays, and
  // the scene's own camera takes over behind the blackout.
  if (Timer* timer = Timer::Instance.get()) timer->StopTimer();
  showVehicleInterface(false);
  FadeInFunction();
  if (kind == LevelEnding::Vehicle) {
    invoke(ENGINE_OP(GameController::LevelEndCinematics), EndSceneFadeSec);
  } else {
    invoke(ENGINE_OP(GameController::RunCinematics), EndSceneFadeSec);
  }
  if (auto* skip = EndSceneSkipButton.get()) skip->setActive(true);
}

void GameController::LevelEndCinematics() {
  FadeoutFunction();
  if (auto* vehicle = currentVehicle.get()) {
    for (size_t i = 0; i < vehicle->childCount(); ++i)
      if (engine::SceneObject* child = vehicle->child(i); child->tag() == tags::LevelEndCinematics) child->setActive(true);
  } else {
    engine().log().error("GameController: no vehicle for the end scene");
  }
  invoke(ENGINE_OP(GameController::LevelCompletedScreen), VehicleEndSceneSec);
  if (auto* sounds = SoundAndMusicController::Instance.get()) sounds->PlayMissionCompleteSound();
}

void GameController::RunCinematics() {
  const int32_t n = keys::SelectedVehicle.read(engine().prefs());
  if (n >= 0 && static_cast<size_t>(n) < EndingSceneDummyCars.size() && EndingSceneDummyCars[static_cast<size_t>(n)]) {
    EndingSceneDummyCars[static_cast<size_t>(n)].get()->setActive(true);
  } else {
    engine().log().error(fmt::format("GameController: no EndingSceneDummyCars[{}]", n));
  }
  LevelInfo* level = currentLevel();
  if (auto* set = LevelEndScene.get()) {
    if (engine::SceneObject* pose = level ? level->LevelEndCinematicPosition.get() : nullptr) {
      placeAt(*set, *pose);
    } else {
      engine().log().error(fmt::format("GameController: level {} has no LevelEndCinematicPosition", currentLevelNo));
    }
    set->setActive(true);
  } else {
    engine().log().error("GameController: LevelEndScene is missing");
  }
  FadeoutFunction();
  DeactivateControls();
  invoke(ENGINE_OP(GameController::LevelCompletedScreen), SetEndSceneSec);
}

void GameController::DeactivateControls() {
  setShown(VehicleCameraObject, false, "VehicleCameraObject");
  if (auto* vehicle = currentVehicle.get()) vehicle->setActive(false);
  setShown(VehicleCanvas, false, "VehicleCanvas");
  setShown(ArrowBtn, false, "ArrowBtn");
  setShown(SteeringBtn, false, "SteeringBtn");
}

void GameController::SkipEndScene() {
  if (!m_endScenePlaying) {
    engine().log().info("GameController: no end scene is playing; nothing to skip");
    return;
  }
  cancelInvoke(ENGINE_OP(GameController::LevelEndCinematics));
  cancelInvoke(ENGINE_OP(GameController::RunCinematics));
  cancelInvoke(ENGINE_OP(GameController::LevelCompletedScreen));
  stopFades();
  LevelCompletedScreen();
}

}  // namespace offroad
