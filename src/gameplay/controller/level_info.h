#pragma once
// The per-level record of the level controller, filled by the gameplay scene.
// Poses are marker objects of the scene: their transforms give position and angles.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/handle.h"

namespace engine {
class SceneObject;
}

namespace offroad {

// Which end scene a completed level plays before its completion screen.
enum class LevelEnding {
  None,     // the completion screen comes 1.5 s after the finish
  Vehicle,  // LevelEndCinematics: the vehicle's own end-scene children
  Set,      // RunCinematics: the separate set with the stand-by vehicle
};

struct LevelInfo {
  engine::Ref<engine::SceneObject> vehiclePosition;    // start pose when the environment type is none of 0, 1, 2
  engine::Ref<engine::SceneObject> CharacterPositon;   // on-foot start pose
  std::string ObjectiveText;                           // shown in the objective dialog
  float levelTime = 0;                                 // countdown length, seconds; bonuses add to it
  engine::Ref<engine::SceneObject> parentLevelObject;  // scene data
  bool IsCharStartheGame = false;                      // starts on foot
  std::vector<engine::Ref<engine::SceneObject>> CameraPositions;  // opening camera tour; may be empty
  engine::Ref<engine::SceneObject> LevelEndCinematicPosition;
  std::vector<engine::Ref<engine::SceneObject>> objectsToEnable;   // scene data
  std::vector<engine::Ref<engine::SceneObject>> objectsToDisable;  // hidden on getting in
  bool isDifferentVehiclesInLevels = false;                        // scene data
  int32_t currentLevelPlayerVehicle = 0;                           // scene data
  LevelEnding endScene = LevelEnding::None;                      // played by LevelCompleted
};

}  // namespace offroad
