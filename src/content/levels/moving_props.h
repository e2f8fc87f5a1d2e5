#pragma once
// Props that move: a windmill whose rotor turns, a raft that floats on a lake, and the
// spin and back-and-forth motion any prop of a level file may carry.

#include "content/levels/level_def.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace offroad {

namespace models {
// A white mast with a red cap; its four sails turn on the "Rotor" child.
void windmill(engine::Engine& e, engine::SceneObject& root);
// Planks lashed together with a small flag, about 3 m across.
void raft(engine::Engine& e, engine::SceneObject& root);
}  // namespace models

// Gives `object`, placed as `prop` says, the prop's spin (TyreSpin) and travel
// (ObjectionMovementHandler between two markers beside it). The far end keeps the height
// of the prop's own place, so a prop travels level.
void addPropMotion(engine::Engine& e, engine::SceneObject& object, const PropDef& prop);

// Rafts float: each raft standing over one of the level's water volumes takes that
// water's surface height, at both ends of its travel.
void floatRafts(LevelDef& level);

}  // namespace offroad
