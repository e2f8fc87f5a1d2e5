/*
 * Checks that the promise in a level's objective text is understood and that the level's content
 * can keep it. One test reads goals from sentences: whether keys are wanted, how many, and whether
 * a finish is named. The other builds level definitions in memory, with no JSON involved, and
 * compares the fields named in the reported problems with the expected list.
 */
#include "content/levels/level_objective.h"

#include <functional>

#include <gtest/gtest.h>

#include "content/levels/level_def.h"

namespace offroad {
namespace {

TEST(LevelObjective, ReadsTheKeysTheirNumberAndTheFinish) {
  struct Case {
    const char* objective;
    bool keys;
    // Empty when the sentence names no number of keys. That differs from a count of 0, because an
    // empty optional equals only another empty one.
    std::optional<int> keyCount;
    bool finish;
  } cases[] = {
      {"Collect all eight keys on the climb to the summit.", true, 8, false},
      {"Pick up all 5 keys scattered along the loop.", true, 5, false},
      {"Find the key by the hut.", true, std::nullopt, false},
      {"Beat the clock: grab the time bonuses and reach the Finish.", false, std::nullopt, true},
      {"Cross the lake on the causeway. Keep out of the water!", false, std::nullopt, false},
      // "Keep" is not "key", and a number elsewhere is not the key count.
      {"Keep to the ledge road through 4 gates.", false, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.objective);
    const ObjectiveGoal goal = objectiveGoal(c.objective);
    EXPECT_EQ(goal.keys, c.keys);
    EXPECT_EQ(goal.keyCount, c.keyCount);
    EXPECT_EQ(goal.finish, c.finish);
  }
}

// Total and items are set separately so that they can disagree with each other and with the
// objective. The items keep default positions; only their number matters here.
LevelDef withKeys(const char* objective, int total, int items) {
  LevelDef level;
  level.objective = objective;
  level.collectibles.total = total;
  level.collectibles.items.resize(static_cast<size_t>(items));
  return level;
}

CheckpointChainDef chainOf(ChainKind kind) {
  CheckpointChainDef chain;
  chain.kind = kind;
  chain.points.resize(2);
  return chain;
}

// "All eight keys" with 8 placed but a total of 6 faults only the total; with 6 placed the items
// are faulted too. A StonesScript chain ends the level by itself, so it conflicts with keys, while
// the checkPoint chain beside it does not.
TEST(LevelObjective, ContentThatCannotEndAsTheObjectiveSaysIsNamed) {
  struct Case {
    const char* what;
    LevelDef level;
    std::function<void(LevelDef&)> change;
    std::vector<std::string> fields;  // of the problems expected, in order; empty: sound
  } cases[] = {
      {"keys, all of them, nothing else", withKeys("Collect all eight keys.", 8, 8), nullptr, {}},
      {"keys, and a rockfall chain whose end completes first", withKeys("Collect all eight keys.", 8, 8),
       [](LevelDef& l) { l.chains = {chainOf(ChainKind::CheckPoint), chainOf(ChainKind::StonesScript)}; },
       {"checkpointChains[1]"}},
      {"keys, and a finish", withKeys("Collect the keys.", 3, 3), [](LevelDef& l) { l.finishes.resize(1); },
       {"finishes"}},
      {"fewer keys to take than the objective names", withKeys("Collect all eight keys.", 6, 8), nullptr,
       {"collectibles.total"}},
      {"fewer placed than it names", withKeys("Collect all eight keys.", 6, 6), nullptr,
       {"collectibles.total", "collectibles.items"}},
      {"all asked for, some may be left", withKeys("Collect all the keys.", 2, 3), nullptr, {"collectibles.total"}},
      {"no keys at all", withKeys("Collect the keys.", 0, 0), nullptr, {"collectibles"}},
      {"a finish, reached", withKeys("Reach the finish.", 0, 0), [](LevelDef& l) { l.finishes.resize(1); }, {}},
      {"a finish named, none placed", withKeys("Reach the finish.", 0, 0), nullptr, {"finishes"}},
      {"a finish, but keys complete first", withKeys("Reach the finish.", 2, 2),
       [](LevelDef& l) { l.finishes.resize(1); }, {"collectibles"}},
      {"both promised", withKeys("Collect the keys and reach the finish.", 2, 2),
       [](LevelDef& l) { l.finishes.resize(1); }, {"objective"}},
      {"nothing checkable promised", withKeys("Race through the canyon gates.", 0, 0),
       [](LevelDef& l) { l.chains = {chainOf(ChainKind::StonesScript)}; }, {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cases without a change hold an empty function, and calling one would throw
    // std::bad_function_call.
    if (c.change) c.change(c.level);
    std::vector<std::string> fields;
    for (const ObjectiveProblem& p : objectiveProblems(c.level)) {
      EXPECT_FALSE(p.problem.empty());
      fields.push_back(p.field);
    }
    // Comparing whole lists also catches extra problems and a different order, and an empty list
    // requires that nothing is reported.
    EXPECT_EQ(fields, c.fields);
  }
}

}  // namespace
}  // namespace offroad
