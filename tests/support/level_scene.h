#pragma once
// A small gameplay scene for tests of the level controller, the countdown and the
// mission triggers: three levels with start poses and content roots for every
// environment type, two vehicle templates, the outcome screens, the control sets,
// an on-foot character and a countdown with its display. Nothing is set up until
// the controller's first frame, so a test can write the store after build().

#include <string>
#include <vector>

#include "gameplay/controller/game_controller.h"
#include "gameplay/countdown/timer.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/widgets.h"
#include "support/game_fixture.h"

namespace offroad::testing {

class LevelSceneTest : public GameTest {
 protected:
  static constexpr int Levels = 3;
  static constexpr int Vehicles = 2;

  // Builds the scene; `levelTimes` are the levels' countdown lengths.
  void build(std::vector<float> levelTimes = {90, 120, 150});
  // Starts again with a fresh scene (same store), for loops over cases.
  void rebuild(std::vector<float> levelTimes = {90, 120, 150});
  // Runs the controller's set-up (its first frame).
  void setUp() { runFrames(1); }

  engine::SceneObject& makeObject(const std::string& name, bool active = true);
  // The vehicle built from the chosen template (tagged "PlayerCar"), or null.
  engine::SceneObject* vehicle() const { return controller->currentVehicle.get(); }
  // Runs whole seconds of game time at the current time scale (1 unless changed).
  void runSeconds(double seconds) { runFrames(framesFor(seconds)); }

  GameController* controller = nullptr;
  Timer* timer = nullptr;
  engine::Text* timerText = nullptr;
  engine::Text* objectiveText = nullptr;
  engine::SceneObject* completeScreen = nullptr;
  engine::SceneObject* failedScreen = nullptr;
  engine::SceneObject* steering = nullptr;
  engine::SceneObject* arrows = nullptr;
  engine::SceneObject* vehicleCanvas = nullptr;
  engine::SceneObject* character = nullptr;
  engine::SceneObject* characterCanvas = nullptr;
  SoundAndMusicController* sounds = nullptr;  // registers at its first frame, before the controller's
  SoundAndMusicController::Source* checkpointSound = nullptr;
  SoundAndMusicController::Source* timeSound = nullptr;
  std::vector<engine::SceneObject*> levelRoots;    // environment types 0 and 1
  std::vector<engine::SceneObject*> terrainRoots;  // environment type 2

 public:
  // Where each pose array puts a vehicle, for the checks.
  static engine::Vec3 levelPose(int n) { return {10.0f * static_cast<float>(n + 1), 1, 0}; }
  static engine::Vec3 terrainPose(int n) { return {0, 1, 10.0f * static_cast<float>(n + 1)}; }
  static engine::Vec3 recordPose(int n) { return {-10.0f * static_cast<float>(n + 1), 1, 0}; }
  static engine::Vec3 freePose(int environment) { return {5, 1, 100.0f + static_cast<float>(environment)}; }
  static engine::Vec3 templatePose() { return {0, 0.5f, 0}; }
  static engine::Vec3 characterPose() { return {3, 0, 3}; }
};

}  // namespace offroad::testing
