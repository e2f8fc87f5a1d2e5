#pragma once
// The level controller of the gameplay scene: reads the player's choices, creates
// the vehicle, sets up the chosen level, and is the one place where a level run ends
// (coins, unlock, outcome screen, end-of-level ads). In free mode it spaces the ad
// countdown on a real-time stopwatch.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "flow/sound_and_music_controller.h"
#include "gameplay/controller/failure_reason.h"
#include "gameplay/controller/level_info.h"
#include "gameplay/countdown/advirtisment_timer.h"
#include "platform/core/handle.h"
#include "platform/scene/component.h"
#include "platform/scene/world.h"
#include "platform/vehicle/vehicle_tuning.h"

namespace engine {
class AudioSource;
class SceneObject;
class Text;
class Sequence;
class VehicleController;
}  // namespace engine

namespace offroad {

struct EnvironmentKeys;
class FadeInandFadeOut;

class GameController : public engine::Component {
  ENGINE_COMPONENT(GameController)
 public:
  using ObjectRef = engine::Ref<engine::SceneObject>;

  static constexpr int32_t LevelCompletedCoinsPaid = 250;
  static constexpr float EndedTimeScale = 0.01f;
  static constexpr float CompletedVehicleSpeed = 0.01f;
  static constexpr double CompletedScreenDelaySec = 1.5;
  static constexpr float FreeModeAdSpacingSec = 60;

  // How this level run ended. The first outcome wins: a second one (a time-out after
  // the finish, a hazard after a fail) neither pays again nor shows a second screen.
  enum class Outcome {
    None,       // still playing
    Completed,  // LevelCompleted ran, or the completion screen was shown
    Failed,     // levelFailed ran
    Left,       // the player left for another scene before the level ended
  };

  // [Section] Scene fields
  engine::Ref<engine::Component> vehicleCamera;  // the chase camera; its object is cycled at start
  std::vector<LevelInfo> levelInfo;              // one record per level
  std::vector<ObjectRef> NewLevelsTransform;     // start poses, environment types 0 and 1
  std::vector<ObjectRef> NewLevelsParent;        // content roots, environment types 0 and 1
  std::vector<ObjectRef> TerrainLevelsTransform; // start poses, environment type 2
  std::vector<ObjectRef> TerrainLevelsParent;    // content roots, environment type 2
  std::vector<engine::Template> vehicleArray;    // vehicle templates, by vehicle number
  ObjectRef gameCompleteScreen;
  ObjectRef gameFailedScreen;
  ObjectRef objectiveScreen;
  ObjectRef ObjectiveText;   // carries the objective dialog's Text
  ObjectRef SteeringBtn;     // steering-wheel control set
  ObjectRef ArrowBtn;        // left/right button control set
  engine::Ref<engine::Text> CollectibleText;
  ObjectRef TimeAudiosound;  // carries the time-bonus sound
  ObjectRef CheckpointSoud;  // carries the checkpoint and pickup sound
  ObjectRef PlayerCharacter;
  ObjectRef PlayerControllerCanvas;
  ObjectRef PlayerCamera;
  ObjectRef CharacterController;
  ObjectRef VehicleCanvas;
  ObjectRef VehicleCameraObject;
  ObjectRef GoinsideTheCarBtn;
  ObjectRef AnimationCamera;
  ObjectRef LevelEndScene;
  std::vector<ObjectRef> EndingSceneDummyCars;
  std::vector<ObjectRef> RearCameras;
  std::vector<ObjectRef> RearCameraPlanners;
  std::vector<ObjectRef> WheelTypeToggles;
  // The rest of what the player drives with (the vehicle buttons and mirrors, the
  // countdown), shown and hidden together with VehicleCanvas: none of it is live while
  // the player is on foot.
  std::vector<ObjectRef> vehicleInterface;
  ObjectRef freeModePos;          // free-mode pose, environment type 0
  ObjectRef NewFreeModePos;       // environment type 1
  ObjectRef thirdNewFreeModePos;  // environment type 2

  // [Section] Run state
  engine::Ref<FadeInandFadeOut> FadeinFadeOutScript;  // the scene's blackout fader, found when created
  int32_t currentLevelNo = 0;
  engine::Ref<SoundAndMusicController::Source> Audiotoplay;  // last time-bonus sound played
  ObjectRef currentVehicle;
  int32_t WheeltypetoggleVal = 2;
  bool isFreeMode = false;
  bool isSirenLight = false;
  engine::Ref<engine::AudioSource> sirenAudio;  // the siren sound
  AdvirtismentTimer advirtismentTimer;
  bool rearcameratoggle = false;
  // The level runs as a replay of a recorded run: its end leaves no record.
  bool watchingReplay = false;

  // The controller of the running gameplay scene (not kept across scene loads).
  inline static engine::Ref<GameController> Instance;

  // [Section] Operations
  void initVehicles();
  void InitCharacterPosition(engine::SceneObject* character);
  void initLevel(engine::SceneObject* vehicle);
  void ActivatetheArrowControls();
  void ActivatetheSteering();
  void SelectCarControls(int32_t SetPref);
  void activateCamera();
  void CheckpointSound();
  void LevelCompleted();
  void LevelCompletedScreen();
  void levelFailed();
  // levelFailed, noting what failed the run for the failure screen's reason line. The
  // mission triggers and the countdown fail the level this way.
  void failLevel(FailureCause cause);
  // The in-level interface is taking the player to another scene (restart, next level,
  // home). The level is over from here without an outcome: a finish, a time-out or a
  // completion screen still pending behind the loading bar pays nothing, shows nothing
  // and leaves the time scale alone, so the bar fills in its own time.
  void leaveLevel();
  // A time bonus: the level's limit grows by `increasetime` and the countdown restarts
  // from the new limit.
  void increasetimeoncheck(float increasetime);

  // [Section] Vehicle buttons (game_controller_vehicle.cpp)
  // Once the level has ended the vehicle is gone; each button then skips its vehicle step.
  static constexpr float ResetLiftUnits = 3;  // how far resetCar raises the vehicle
  void sirenLightbuttonPressed();
  void WheelDriveWrapper();
  void WHeelDrive(int32_t wheeltypestate);
  void ToggleRearCamera();
  void resetCar();
  void Crossadpromotionlinkgp();
  void CrosspromotionSecondLink();
  // Shows the indicator of `type` and hides the others: the badge shows the drive type
  // in force, also the one a vehicle starts with.
  void showDriveIndicator(engine::DriveType type);

  // [Section] On foot to the vehicle (game_controller_get_in.cpp)
  static constexpr double ChangeControlsDelaySec = 1.8;
  static constexpr double FadeBackDelaySec = 2;
  // The get-in button: fades to black, hides the current level's objectsToDisable at
  // once, switches to the vehicle 1.8 s later and fades back 2 s after the press. It
  // works once, while the player is on foot: a second press, or one from the vehicle,
  // would set the level up again and restart its countdown. The get-in spots are spent.
  void SitInCarButtonPressed();
  // Hides the on-foot rig, sets the level up for the vehicle (not in free mode) and
  // shows the vehicle's controls and camera.
  void ChangeControlstoCar();
  void FadeInFunction();
  void FadeoutFunction();

  // [Section] Level start and end sequences (game_controller_sequences.cpp)
  static constexpr double TourStepSec = 2;               // each wait of the tour
  static constexpr double TourPictureBackSec = 1;        // from the tour's last step to the dialog
  static constexpr double CharacterScreenDelaySec = 2;   // from the tour's last step
  static constexpr double EndSceneFadeSec = 1.5;         // finish to end scene, behind the blackout
  static constexpr double VehicleEndSceneSec = 5;        // LevelEndCinematics to the completion screen
  static constexpr double SetEndSceneSec = 4;            // RunCinematics to the completion screen
  // The opening camera tour: fades to black, moves AnimationCamera to each of the level's
  // CameraPositions after the first, fades back, and ends black with the objective
  // dialog 1 s later. A level without positions goes straight to the dialog.
  engine::Sequence CameraAnimations();
  void ShowObjectiveDialgoue();
  void ShowCharacterControllerScreen();
  void LevelEndCinematics();
  void RunCinematics();
  void DeactivateControls();
  // The level's opening, run by the set-up in level mode: while a tour plays the player
  // watches, so the driving (or walking) controls and the countdown wait for its end.
  void openLevel();
  // The tour's skip button: the tour stops where it is and the level opens at once.
  void SkipCameraAnimations();
  // The end scene's skip button: the completion screen at once.
  void SkipEndScene();
  bool isTourPlaying() const noexcept { return m_tourPlaying; }
  bool isEndScenePlaying() const noexcept { return m_endScenePlaying; }
  ObjectRef TourSkipButton;      // shown while the tour plays
  ObjectRef EndSceneSkipButton;  // shown while an end scene plays

  Outcome outcome() const noexcept { return m_outcome; }
  // What failed the run (Unknown until it fails, or when nothing named the cause).
  FailureCause failureCause() const noexcept { return m_failureCause; }
  // From the set-up of a level that starts on foot until the get-in button is pressed.
  bool isOnFoot() const noexcept { return m_onFoot; }

  // The vehicle number to build: "SelectedVehicle" when it names a template, else 0
  // (logged; the store is left as it is).
  int32_t selectedVehicleIndex();

  // The vehicle package's controller on the current vehicle, or null.
  engine::VehicleController* vehicleController() const;

 protected:
  void onCreated() noexcept override;
  void onFirstFrame() noexcept override;
  void onUpdate() noexcept override;

 private:
  void setUp();
  engine::Sequence cycleCamera();
  // The current level's record, or null (logged) when the number names none.
  LevelInfo* currentLevel();
  // Creates the vehicle from template `index` into currentVehicle.
  void createVehicle(int32_t index);
  void setShown(const ObjectRef& object, bool shown, std::string_view field);
  // VehicleCanvas, VehicleCameraObject and the rest of vehicleInterface.
  void showVehicleInterface(bool shown);
  void freeModeAdSpacing();
  // Siren (sound and lamps), horn and the sounds on the vehicle itself. The siren's
  // source is not part of the vehicle and the end screens hide its button, so a level
  // that ends or loses its vehicle must stop it here.
  void stopVehicleSounds();
  void hideLargeBanner();
  // An interstitial over the level stops the ad stopwatch until it closes; the
  // listeners go with this controller.
  void pauseAdStopwatchDuringInterstitials();
  // The large banner and the primary network's interstitial, when one is ready.
  void endOfLevelAds();
  // The level number the store names for environment `keys`, checked against the
  // level arrays in use; 0 when it names no level (logged, store untouched).
  int32_t storedLevelNumber(const EnvironmentKeys& keys, int32_t environment);

  // Whether the run may still end, and with what; logs when it may not.
  bool mayEnd(std::string_view what);
  // What the tour holds back while it plays, and gives back at its end.
  void holdForTour(const LevelInfo& level);
  void releaseTour();
  void stopFades();
  // LevelCompleted's way to the completion screen when the level has an end scene.
  void startEndScene(LevelEnding kind);

  Outcome m_outcome = Outcome::None;
  bool m_completedScreenShown = false;
  bool m_left = false;  // leaveLevel ran: nothing may end the run any more
  bool m_onFoot = false;
  FailureCause m_failureCause = FailureCause::Unknown;
  // The HUD asks for the vehicle's controller every frame: kept while the vehicle and
  // its controller stay.
  mutable engine::Ref<engine::SceneObject> m_controllerOf;
  mutable engine::Ref<engine::VehicleController> m_controller;
  FailureCause m_failingBecause = FailureCause::Unknown;  // set by failLevel around levelFailed
  bool m_vehicleWarned = false;  // the stored vehicle number was reported once
  int32_t m_environment = 0;
  bool m_tourPlaying = false;
  bool m_tourHeld = false;         // holdForTour took the controls away
  bool m_tourHeldCountdown = false;  // and paused a running countdown
  uint64_t m_tourRun = 0;          // a skip moves it on, ending the running tour at its next wait
  bool m_endScenePlaying = false;
};

}  // namespace offroad
