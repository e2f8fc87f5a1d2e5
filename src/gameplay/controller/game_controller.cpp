/*
 * Runs one gameplay level from set-up to its end. Creation publishes the instance; the first frame
 * reads the stored choices, creates the vehicle and either sets the level up at once or leaves
 * that for later when the player starts on foot. Completion and failure pass through mayEnd, which
 * relies on the shared m_outcome and m_left to let a run end once. Free mode skips the level
 * set-up and opening, and polls the ad stopwatch each frame instead. Missing scene objects are
 * mostly logged and stepped over, so set-up carries on without them.
 */
#include "gameplay/controller/game_controller.h"

#include <algorithm>

#include <fmt/format.h>

#include "ads/ads_handler.h"
#include "ads/primary_ads.h"
#include "flow/fade_inand_fade_out.h"
#include "gameplay/countdown/timer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/value_text.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/sequence.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_controls.h"
#include "state/pref_keys.h"
#include "state/progress.h"

namespace offroad {

namespace {

using ObjectRef = GameController::ObjectRef;

// Entry `n` of a scene array, or an empty reference when there is none.
ObjectRef entry(const std::vector<ObjectRef>& list, int32_t n) {
  // The sign is tested before the cast, because a negative n would become a huge size_t. With 3
  // entries, both n = 3 and n = -1 give the empty reference.
  return n >= 0 && static_cast<size_t>(n) < list.size() ? list[static_cast<size_t>(n)] : ObjectRef();
}

void placeAt(engine::SceneObject& object, const engine::SceneObject& pose) {
  object.transform().setPosition(pose.transform().position());
  object.transform().setEulerAngles(pose.transform().eulerAngles());
}

}  // namespace

// [Section] Lifecycle

void GameController::onCreated() noexcept {
  Instance = this;
  FadeinFadeOutScript = world().findObjectOfType<FadeInandFadeOut>();
}

void GameController::onFirstFrame() noexcept { setUp(); }

void GameController::onUpdate() noexcept { freeModeAdSpacing(); }

void GameController::setUp() {
  auto& prefs = engine().prefs();
  auto& log = engine().log();

  // The outcome screens slow time to 0.01; setting it to 1 here keeps that from carrying over into
  // this run.
  engine().time().setTimeScale(1);
  if (auto* sounds = SoundAndMusicController::Instance.get()) sounds->SetGameplayMusic();
  setShown(LevelEndScene, false, "LevelEndScene");
  const int32_t vehicle = selectedVehicleIndex();
  if (auto* ads = PrimaryAds::Instance()) ads->RequestBannerAd();

  m_environment = keys::EnvironmentType.read(prefs);
  // An environment without a key set leaves currentLevelNo as it was, 0 unless something else set
  // it.
  if (auto set = environmentKeys(m_environment)) currentLevelNo = storedLevelNumber(*set, m_environment);

  setShown(objectiveScreen, false, "objectiveScreen");

  // The stored flag can switch free mode on but not off: an isFreeMode that is already true stays
  // true.
  if (keys::FreeMode.read(prefs) == 1) isFreeMode = true;
  if (!isFreeMode) {
    log.info("It's not free mode with second check!Now activate the vehicle with index of =>" + engine::toText(vehicle));
    initVehicles();
  } else {
    createVehicle(vehicle);
    ObjectRef pose = m_environment == 0   ? freeModePos
                     : m_environment == 1 ? NewFreeModePos
                     : m_environment == 2 ? thirdNewFreeModePos
                                          : ObjectRef();
    // Any other environment leaves the vehicle where it was created, without a log line. A missing
    // vehicle is not logged here either, since createVehicle has already reported it.
    if (m_environment >= 0 && m_environment <= 2) {
      if (currentVehicle && pose) {
        placeAt(*currentVehicle.get(), *pose.get());
      } else if (!pose) {
        log.error(fmt::format("GameController: no free-mode pose for environment {}", m_environment));
      }
    }
  }

  // Level mode sets front-wheel drive, free mode keeps the vehicle's own: the badge
  // starts on whichever is in force. A scene without a badge has nothing to show.
  if (auto* drive = vehicleController(); drive && !WheelTypeToggles.empty()) showDriveIndicator(drive->driveType());

  LevelInfo* level = currentLevel();
  // The vehicle exists by now, but initLevel is not called on this path, so the start pose, the
  // content root and the countdown wait until the player changes over to the vehicle.
  if (level && level->IsCharStartheGame) {
    m_onFoot = true;
    showVehicleInterface(false);
    setShown(PlayerControllerCanvas, true, "PlayerControllerCanvas");
    setShown(PlayerCharacter, true, "PlayerCharacter");
    InitCharacterPosition(PlayerCharacter.get());
    setShown(PlayerCamera, true, "PlayerCamera");
  } else {
    if (!isFreeMode) initLevel(currentVehicle.get());
    showVehicleInterface(true);
    setShown(ArrowBtn, true, "ArrowBtn");
    setShown(SteeringBtn, true, "SteeringBtn");
    // Any non-zero value picks the steering wheel, and the call writes it back as 1: a stored 5
    // becomes 1.
    if (keys::CarControls.read(prefs) != 0) {
      ActivatetheSteering();
    } else {
      ActivatetheArrowControls();
    }
  }

  activateCamera();

  advirtismentTimer = AdvirtismentTimer(FreeModeAdSpacingSec, engine().time());
  advirtismentTimer.Start();
  pauseAdStopwatchDuringInterstitials();

  hideLargeBanner();

  // Free mode has no objective to open on.
  if (!isFreeMode) openLevel();
}

void GameController::pauseAdStopwatchDuringInterstitials() {
  PrimaryAds* ads = PrimaryAds::Instance();
  if (!ads) return;
  // Owned by this controller: a later gameplay scene's controller is not stopped by an
  // earlier one's listeners, which are dropped once it is removed.
  ads->OnAdOpeningEvent.AddListener([this] { advirtismentTimer.Stop(); }, this);
  ads->OnAdClosedEvent.AddListener([this] { advirtismentTimer.Start(); }, this);
}

void GameController::hideLargeBanner() {
  if (auto* ads = PrimaryAds::Instance()) ads->HideLargeBannerAd();
}

void GameController::endOfLevelAds() {
  if (auto* ads = PrimaryAds::Instance()) ads->RequestLargeBannerAd();
  if (auto* policy = AdsHandler::Instance.get()) policy->primaryonly();
}

// [Section] Checked choices from the store

int32_t GameController::selectedVehicleIndex() {
  // With 5 vehicles, a stored 5 or -1 is replaced by the key's fallback, which createVehicle
  // checks in turn. The flag keeps the warning to one per controller, as level-mode set-up asks
  // twice: directly and again through initVehicles.
  const int32_t stored = keys::SelectedVehicle.read(engine().prefs());
  if (stored >= 0 && static_cast<size_t>(stored) < vehicleArray.size()) return stored;
  const int32_t fallback = keys::SelectedVehicle.fallback;
  if (!m_vehicleWarned) {
    m_vehicleWarned = true;
    engine().log().warning(fmt::format("GameController: stored vehicle {} is not one of the {} vehicles; using vehicle {}",
                                       stored, vehicleArray.size(), fallback));
  }
  return fallback;
}

int32_t GameController::storedLevelNumber(const EnvironmentKeys& keys, int32_t environment) {
  const int32_t stored = keys.selectedLevel.read(engine().prefs());
  const auto& poses = environment == 2 ? TerrainLevelsTransform : NewLevelsTransform;
  const auto& roots = environment == 2 ? TerrainLevelsParent : NewLevelsParent;
  // A level needs a record, a pose and a root, so the shortest list sets the limit: 10 records, 8
  // poses and 9 roots give 8 levels, numbered 0 to 7, and a stored 8 falls back.
  size_t count = std::min({levelInfo.size(), poses.size(), roots.size()});
  if (stored >= 0 && static_cast<size_t>(stored) < count) return stored;
  const int32_t fallback = keys.selectedLevel.fallback;
  engine().log().warning(fmt::format("GameController: stored level {} is not one of environment {}'s {} levels; playing level {}",
                                     stored, environment, count, fallback));
  return fallback;
}

// The pointer leads into levelInfo itself, so writes through it change the record, and it must not
// be kept across a change to the vector's size.
LevelInfo* GameController::currentLevel() {
  if (currentLevelNo >= 0 && static_cast<size_t>(currentLevelNo) < levelInfo.size())
    return &levelInfo[static_cast<size_t>(currentLevelNo)];
  engine().log().error(fmt::format("GameController: no level record {}", currentLevelNo));
  return nullptr;
}

// [Section] Vehicle and level

void GameController::createVehicle(int32_t index) {
  // Covers an empty template slot as well as a number out of range. On failure currentVehicle
  // keeps its old value, so callers still have to test it.
  if (index < 0 || static_cast<size_t>(index) >= vehicleArray.size() || !vehicleArray[static_cast<size_t>(index)]) {
    engine().log().error(fmt::format("GameController: no vehicle template {}", index));
    return;
  }
  currentVehicle = world().instantiate(vehicleArray[static_cast<size_t>(index)]);
}

void GameController::initVehicles() {
  createVehicle(selectedVehicleIndex());
  if (auto* v = vehicleController()) v->setDriveType(engine::DriveType::FrontWheel);
}

engine::VehicleController* GameController::vehicleController() const {
  engine::SceneObject* vehicle = currentVehicle.get();
  if (!vehicle) return nullptr;
  // Looks the component up again when the vehicle has changed or the remembered controller is
  // gone. A vehicle without a controller is therefore searched on every call.
  if (m_controllerOf.get() != vehicle || !m_controller.get()) {
    m_controllerOf = vehicle;
    m_controller = vehicle->getComponent<engine::VehicleController>();
  }
  return m_controller.get();
}

void GameController::InitCharacterPosition(engine::SceneObject* character) {
  LevelInfo* level = currentLevel();
  if (!level) return;
  if (!character) {
    engine().log().error("GameController: PlayerCharacter is missing");
    return;
  }
  if (!level->CharacterPositon) {
    engine().log().error(fmt::format("GameController: level {} has no CharacterPositon", currentLevelNo));
    return;
  }
  placeAt(*character, *level->CharacterPositon.get());
}

// Each missing piece is logged and the remaining steps still run, the countdown included. Calling
// this again restarts the countdown from levelTime, which time bonuses may have raised by then.
void GameController::initLevel(engine::SceneObject* vehicle) {
  LevelInfo* level = currentLevel();
  if (!level) return;
  const int32_t n = currentLevelNo;
  ObjectRef pose, root;
  bool hasRoot = true;
  if (m_environment == 0 || m_environment == 1) {
    pose = entry(NewLevelsTransform, n);
    root = entry(NewLevelsParent, n);
  } else if (m_environment == 2) {
    pose = entry(TerrainLevelsTransform, n);
    root = entry(TerrainLevelsParent, n);
  } else {
    pose = level->vehiclePosition;
    // Outside environments 0 to 2 the pose comes from the level record and no content root is
    // expected, so the empty root must not be logged as an error.
    hasRoot = false;
  }
  if (root) {
    root.get()->setActive(true);
  } else if (hasRoot) {
    engine().log().error(fmt::format("GameController: level {} has no content root", n));
  }

  if (!pose) {
    engine().log().error(fmt::format("GameController: level {} has no start pose", n));
  } else if (!vehicle) {
    engine().log().error("GameController: no vehicle to place");
  } else {
    placeAt(*vehicle, *pose.get());
  }

  engine::Text* text = ObjectiveText ? ObjectiveText.get()->getComponent<engine::Text>() : nullptr;
  if (text) {
    text->text = level->ObjectiveText;
  } else {
    engine().log().error("GameController: ObjectiveText is missing");
  }

  if (auto* timer = Timer::Instance.get()) {
    timer->StartTimer(level->levelTime);
  } else {
    engine().log().error("GameController: no Timer to start");
  }
}

// [Section] Controls and camera

void GameController::ActivatetheArrowControls() {
  // The choice lives in three places that have to agree: the visible control set, the stored value
  // (0 for buttons, 1 for the wheel) and the vehicle package's flag. ActivatetheSteering sets the
  // same three the other way.
  setShown(SteeringBtn, false, "SteeringBtn");
  setShown(ArrowBtn, true, "ArrowBtn");
  keys::CarControls.write(engine().prefs(), 0);
  engine::VehicleControls::useSteeringWheel = false;
}

void GameController::ActivatetheSteering() {
  setShown(SteeringBtn, true, "SteeringBtn");
  setShown(ArrowBtn, false, "ArrowBtn");
  keys::CarControls.write(engine().prefs(), 1);
  engine::VehicleControls::useSteeringWheel = true;
}

// Changes the stored value alone; the visible controls and useSteeringWheel stay as they are until
// a later set-up reads it.
void GameController::SelectCarControls(int32_t SetPref) { keys::CarControls.write(engine().prefs(), SetPref); }

void GameController::activateCamera() { startSequence(cycleCamera()); }

// The on-foot and tour flags are read after the half-second wait, not before it, so a tour that
// takes the controls in openLevel, which set-up calls after activateCamera, still keeps the chase
// camera off.
engine::Sequence GameController::cycleCamera() {
  engine().log().info("check if the camera is not activated!");
  if (auto* camera = vehicleCamera.get()) camera->object().setActive(false);
  co_await engine::WaitSeconds{0.5};
  // On foot the walking camera is the one that draws; the chase camera comes with
  // getting in. While the opening tour plays, its camera draws and the tour's end
  // brings the chase camera back.
  if (m_onFoot || m_tourHeld) co_return;
  if (auto* camera = vehicleCamera.get()) camera->object().setActive(true);
}

void GameController::CheckpointSound() {
  auto* source = CheckpointSoud ? CheckpointSoud.get()->getComponent<SoundAndMusicController::Source>() : nullptr;
  if (source) {
    source->play();
  } else {
    engine().log().error("GameController: CheckpointSoud has no sound");
  }
}

// [Section] Outcome

bool GameController::mayEnd(std::string_view what) {
  // leaveLevel changes an undecided outcome too, so the test below would also refuse the run;
  // testing m_left first gives the log line its real reason.
  if (m_left) {
    engine().log().info(fmt::format("GameController: the player is leaving the level; {} is ignored", what));
    return false;
  }
  if (m_outcome != Outcome::None) {
    engine().log().info("GameController: the level has already ended; a second outcome is ignored");
    return false;
  }
  return true;
}

void GameController::LevelCompleted() {
  if (!mayEnd("the completion")) return;
  // Set before the payment, so a repeated completion is turned away by mayEnd and the coins are
  // paid once.
  m_outcome = Outcome::Completed;
  payLevelCompleted(engine().prefs());
  if (auto* v = vehicleController()) v->setCurrentSpeedKmh(CompletedVehicleSpeed);
  const LevelInfo* level = currentLevel();
  if (level && level->endScene != LevelEnding::None) {
    startEndScene(level->endScene);
  } else {
    // The run can still be left during this 1.5 s, which is why LevelCompletedScreen tests m_left
    // again.
    invoke(ENGINE_OP(GameController::LevelCompletedScreen), CompletedScreenDelaySec);
  }
  if (auto* sounds = SoundAndMusicController::Instance.get()) sounds->PlayMissionCompleteSound();
  unlockAfterCompletion(engine().prefs(), currentLevelNo);
  stopVehicleSounds();
}

// Cannot use mayEnd, which would refuse the Completed outcome that LevelCompleted has just set.
// m_completedScreenShown stops a second showing instead, for example when a skip comes before a
// pending call. Called while the outcome is still None, it shows the screen but pays and unlocks
// nothing.
void GameController::LevelCompletedScreen() {
  if (m_left) {
    engine().log().info("GameController: the player is leaving the level; the completion screen stays hidden");
    return;
  }
  if (m_outcome == Outcome::Failed || m_completedScreenShown) {
    engine().log().info("GameController: the level has already ended; the completion screen stays hidden");
    return;
  }
  m_outcome = Outcome::Completed;
  m_completedScreenShown = true;
  m_endScenePlaying = false;
  if (auto* skip = EndSceneSkipButton.get()) skip->setActive(false);
  // Comes before the destroy below because some of these sounds sit on the vehicle; levelFailed
  // keeps the same order.
  stopVehicleSounds();
  if (auto* vehicle = currentVehicle.get()) world().destroy(*vehicle);
  // Slowed here and not in LevelCompleted: at scale 0.01, a 1.5 s delay counted in scaled time
  // would last 150 s.
  engine().time().setTimeScale(EndedTimeScale);
  setShown(gameCompleteScreen, true, "gameCompleteScreen");
  setShown(VehicleCameraObject, false, "VehicleCameraObject");
  endOfLevelAds();
}

void GameController::levelFailed() {
  if (!mayEnd("the failure")) return;
  m_outcome = Outcome::Failed;
  // Must be noted before gameFailedScreen is shown, since FailureReason reads it as it is enabled.
  m_failureCause = m_failingBecause;
  engine().time().setTimeScale(EndedTimeScale);
  setShown(gameFailedScreen, true, "gameFailedScreen");
  stopVehicleSounds();
  if (auto* vehicle = currentVehicle.get()) world().destroy(*vehicle);
  if (auto* sounds = SoundAndMusicController::Instance.get()) sounds->PlayMissionFailSound();
  endOfLevelAds();
}

// levelFailed takes no argument, so the cause travels through m_failingBecause and is cleared
// afterwards; a later direct call then counts as Unknown. If the run has already ended, mayEnd
// returns first and the recorded cause stays unchanged.
void GameController::failLevel(FailureCause cause) {
  m_failingBecause = cause;
  levelFailed();
  m_failingBecause = FailureCause::Unknown;
}

void GameController::leaveLevel() {
  m_left = true;
  // An outcome already reached is kept, so leaving from the completion screen still reads as
  // Completed.
  if (m_outcome == Outcome::None) m_outcome = Outcome::Left;
  stopVehicleSounds();
}

void GameController::increasetimeoncheck(float increasetime) {
  LevelInfo* level = currentLevel();
  if (!level) return;
  // The bonus goes into the level record, so bonuses add up: with a limit of 60, two bonuses of 10
  // restart the countdown from 70 and then from 80, whatever time was left.
  level->levelTime += increasetime;
  if (auto* timer = Timer::Instance.get()) {
    timer->StartTimer(level->levelTime);
  } else {
    engine().log().error("GameController: no Timer to restart");
  }
  Audiotoplay = TimeAudiosound ? TimeAudiosound.get()->getComponent<SoundAndMusicController::Source>() : nullptr;
  if (auto* source = Audiotoplay.get()) {
    source->play();
  } else {
    engine().log().error("GameController: TimeAudiosound has no sound");
  }
}

// [Section] Free-mode ads

void GameController::freeModeAdSpacing() {
  // The stopwatch is stopped while an interstitial is open, so the IsRunning test also keeps the
  // countdown dialog from coming up during one.
  if (!isFreeMode || !advirtismentTimer.IsRunning() || !advirtismentTimer.IsFinished()) return;
  if (auto* policy = AdsHandler::Instance.get()) {
    if (auto* dialog = policy->AdCountdownDialog.get()) dialog->setActive(true);
  }
  engine().log().info("Timer finished");
  advirtismentTimer.Reset();
}

// [Section] Helpers

void GameController::showVehicleInterface(bool shown) {
  setShown(VehicleCanvas, shown, "VehicleCanvas");
  setShown(VehicleCameraObject, shown, "VehicleCameraObject");
  for (size_t i = 0; i < vehicleInterface.size(); ++i)
    setShown(vehicleInterface[i], shown, fmt::format("vehicleInterface[{}]", i));
}

void GameController::setShown(const ObjectRef& object, bool shown, std::string_view field) {
  if (auto* o = object.get()) {
    o->setActive(shown);
  } else {
    engine().log().error(fmt::format("GameController: {} is missing", field));
  }
}

}  // namespace offroad
