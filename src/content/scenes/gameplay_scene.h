#pragma once
// The gameplay scene, built from the level files of the chosen environment: the level
// controller with one record, start pose and content root per level, the terrain of
// the level being played (or the free-driving world), the countdown, the in-level
// interface and its outcome screens.
//
// A level set that cannot be loaded is reported (one line naming the file, the level
// and the field) and the scene goes back to the main menu instead of starting.

#include <string>

namespace engine {
class AssetReader;
class Engine;
class SceneObject;
}  // namespace engine

namespace offroad {

struct LevelDef;

void buildGameplayScene(engine::Engine& engine);

// The environment whose level files serve environment type `environment`: its own
// folder when it has one, else environment 0's (environment 1 always shares them).
int levelSetFor(const engine::AssetReader& assets, int environment);

// Builds the mission objects of `level` under `root` (checkpoint chains, collectibles,
// time bonuses, finishes, hazards, barrier, props), placed on the level's terrain. The
// get-in spot of an on-foot start is not part of it (it must work while the root is hidden).
void buildLevelContent(engine::Engine& engine, engine::SceneObject& root, const LevelDef& level);

}  // namespace offroad
