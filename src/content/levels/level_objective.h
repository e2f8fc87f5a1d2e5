#pragma once
// What a level's objective text promises the player, and whether the level's content
// keeps that promise: a level that asks for its keys must end on the last key, not at
// a finish or a gate chain on the way; a level that names a finish must end there.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace offroad {

struct LevelDef;

// What completes the level according to its objective. Only the two promises a
// player can hold the game to are read: the keys ("collect all five keys") and the
// finish ("reach the finish arch"). An objective that names neither promises nothing
// checkable ("Cross the lake on the causeway").
struct ObjectiveGoal {
  bool keys = false;              // the objective asks for the keys
  std::optional<int> keyCount;    // the number it names ("five", "8"), if any
  bool finish = false;            // the objective names a finish
};

ObjectiveGoal objectiveGoal(std::string_view objective);

// One way in which the level's content cannot end the way its objective says; `field`
// is the level file's field to look at.
struct ObjectiveProblem {
  std::string field;
  std::string problem;
};

// Every mismatch between the objective and what can complete the level (finishes,
// collectibles, a StonesScript chain whose last point completes it).
std::vector<ObjectiveProblem> objectiveProblems(const LevelDef& level);

}  // namespace offroad
