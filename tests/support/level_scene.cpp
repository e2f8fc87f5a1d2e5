/*
 * Puts the test scene together object by object and points the controller's fields at the results,
 * as a saved scene would. The sound controller and the countdown are created before the game
 * controller, and the fixture keeps plain pointers to the parts that tests look at. Rebuilding
 * first clears the game's statics, the old objects and those pointers, then goes through the same
 * build again, so it can be repeated within one test.
 */
#include "support/level_scene.h"

#include "platform/scene/frame_phases.h"
#include "platform/scene/world.h"
#include "state/game_context.h"

namespace offroad::testing {

engine::SceneObject& LevelSceneTest::makeObject(const std::string& name, bool active) {
  engine::SceneObject& o = world().createObject(name);
  o.setActive(active);
  return o;
}

void LevelSceneTest::rebuild(std::vector<float> levelTimes) {
  resetGameStatics();
  // The music player keeps itself across scenes; a fresh scene brings its own.
  if (auto* player = SoundAndMusicController::Instance.get()) world().destroyImmediate(player->object());
  engine::internal::FramePhases::removeSceneObjects(world());
  // These hold plain pointers into the old scene and build() only appends, so without clearing
  // them levelRoots[0] would still be the previous scene's object.
  levelRoots.clear();
  terrainRoots.clear();
  logs().clear();
  build(std::move(levelTimes));
}

void LevelSceneTest::build(std::vector<float> levelTimes) {
  // Each pose array gets its own yaw (record 30, character 45, level 90, terrain 180, free mode
  // 0), so a rotation alone shows which array a pose came from.
  auto pose = [&](const std::string& name, engine::Vec3 p, float yaw) -> engine::SceneObject& {
    engine::SceneObject& o = makeObject(name);
    o.transform().setPosition(p);
    o.transform().setEulerAngles({0, yaw, 0});
    return o;
  };

  // The music player lives across scenes in the game; here it is simply created first.
  engine::SceneObject& player = makeObject("SoundAndMusic");
  sounds = &player.addComponent<SoundAndMusicController>();
  // Silent clips give the sources something to play without audio files; the clip name tells them
  // apart.
  sounds->gameplayMusic = {engine::AudioClip::silent("drive", 60)};
  auto source = [&](const char* clip) {
    auto& s = makeObject(std::string("Source ") + clip).addComponent<SoundAndMusicController::Source>();
    s.setClip(engine::AudioClip::silent(clip, 1));
    return &s;
  };
  sounds->Music = source("music");
  sounds->missionCompleted = source("complete");
  sounds->missionFailed = source("fail");
  sounds->KeyHit = source("key");

  engine::SceneObject& timerObject = makeObject("Countdown");
  timerText = &timerObject.addComponent<engine::Text>();
  timer = &timerObject.addComponent<Timer>();
  timer->TimerText = timerText;

  engine::SceneObject& root = makeObject("GameController");
  controller = &root.addComponent<GameController>();
  GameController& c = *controller;

  for (int n = 0; n < Levels; ++n) {
    LevelInfo info;
    info.ObjectiveText = "Objective " + std::to_string(n);
    // Levels past the end of the list get 60: build({90}) gives 90, 60 and 60. Entries beyond the
    // third are ignored.
    info.levelTime = n < static_cast<int>(levelTimes.size()) ? levelTimes[static_cast<size_t>(n)] : 60;
    // Positions name both the array and the level. For level 1 the record pose is at x = -20, the
    // level pose at x = 20 and the terrain pose at z = 20.
    info.vehiclePosition = &pose("RecordPose" + std::to_string(n), recordPose(n), 30);
    info.CharacterPositon = &pose("CharacterPose" + std::to_string(n), characterPose(), 45);
    c.levelInfo.push_back(info);
    c.NewLevelsTransform.push_back(&pose("LevelPose" + std::to_string(n), levelPose(n), 90));
    c.TerrainLevelsTransform.push_back(&pose("TerrainPose" + std::to_string(n), terrainPose(n), 180));
    // The content roots start inactive, so one found active later was switched on after the build.
    // The fixture and the controller list the same objects in the same order.
    levelRoots.push_back(&makeObject("Level" + std::to_string(n), false));
    terrainRoots.push_back(&makeObject("TerrainLevel" + std::to_string(n), false));
    c.NewLevelsParent.push_back(levelRoots.back());
    c.TerrainLevelsParent.push_back(terrainRoots.back());
  }
  // The three free-mode poses differ only in z: 100, 101 and 102.
  c.freeModePos = &pose("FreePose0", freePose(0), 0);
  c.NewFreeModePos = &pose("FreePose1", freePose(1), 0);
  c.thirdNewFreeModePos = &pose("FreePose2", freePose(2), 0);

  for (int v = 0; v < Vehicles; ++v) {
    std::string name = "Vehicle" + std::to_string(v);
    // The name is captured by value because the local string ends with this loop pass, while the
    // template is run later.
    c.vehicleArray.push_back(engine::Template{name, [name](engine::Engine& e, engine::SceneObject* parent) -> engine::SceneObject& {
                                                engine::SceneObject& o = e.world().createObject(name, parent);
                                                o.setTag("PlayerCar");
                                                // The template's height of 0.5 differs from the 1 of
                                                // every vehicle start pose, so a vehicle that was
                                                // never moved to its start can be recognised.
                                                o.transform().setPosition(templatePose());
                                                return o;
                                              }});
  }

  completeScreen = &makeObject("CompleteScreen", false);
  failedScreen = &makeObject("FailedScreen", false);
  c.gameCompleteScreen = completeScreen;
  c.gameFailedScreen = failedScreen;
  c.objectiveScreen = &makeObject("ObjectiveScreen");
  engine::SceneObject& objective = makeObject("ObjectiveText");
  objectiveText = &objective.addComponent<engine::Text>();
  c.ObjectiveText = &objective;
  vehicleCanvas = &makeObject("VehicleCanvas");
  c.VehicleCanvas = vehicleCanvas;
  steering = &makeObject("SteeringBtn");
  steering->setParent(vehicleCanvas);
  arrows = &makeObject("ArrowBtn");
  arrows->setParent(vehicleCanvas);
  c.SteeringBtn = steering;
  c.ArrowBtn = arrows;
  c.VehicleCameraObject = &makeObject("VehicleCamera");
  // The character, its canvas and its camera start inactive while the vehicle's canvas and camera
  // are active: the scene begins in the driving state, not on foot.
  character = &makeObject("PlayerCharacter", false);
  characterCanvas = &makeObject("PlayerControllerCanvas", false);
  c.PlayerCharacter = character;
  c.PlayerControllerCanvas = characterCanvas;
  c.PlayerCamera = &makeObject("PlayerCamera", false);
  c.LevelEndScene = &makeObject("LevelEndScene");
  c.CheckpointSoud = &makeObject("CheckpointSound");
  checkpointSound = &c.CheckpointSoud.get()->addComponent<SoundAndMusicController::Source>();
  checkpointSound->setClip(engine::AudioClip::silent("checkpoint", 1));
  c.TimeAudiosound = &makeObject("TimeSound");
  timeSound = &c.TimeAudiosound.get()->addComponent<SoundAndMusicController::Source>();
  timeSound->setClip(engine::AudioClip::silent("time_bonus", 1));

}

}  // namespace offroad::testing
