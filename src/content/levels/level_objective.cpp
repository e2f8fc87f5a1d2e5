/*
 * Checks a level's objective sentence against the level data that would end the level. The text is
 * split into lower-case words, which are scanned for keys, a key count and a finish. That goal is
 * then compared with the key total, the placed items, the finishes and the checkpoint chains that
 * complete the level. Each mismatch becomes a field path and a problem text; an objective naming
 * neither keys nor a finish yields an empty list.
 */
#include "content/levels/level_objective.h"

#include <array>
#include <cctype>
#include <charconv>

#include <fmt/format.h>

#include "content/levels/level_def.h"

namespace offroad {

namespace {

// The objective's words, lower case, letters and digits only.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text) {
    // The cast matters because isalnum and tolower are undefined for negative char values, which
    // non-ASCII bytes can give.
    if (std::isalnum(static_cast<unsigned char>(c))) {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!word.empty()) {
      out.push_back(std::move(word));
      // A moved-from string has unspecified contents, so it must be cleared before the next word.
      word.clear();
    }
  }
  // Text that ends in a letter or digit has no separator to flush its last word.
  if (!word.empty()) out.push_back(std::move(word));
  return out;
}

std::optional<int> numberWord(const std::string& word) {
  static constexpr std::array<std::string_view, 21> Names = {
      "zero",     "one",     "two",     "three",     "four",     "five",     "six",
      "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",   "thirteen",
      "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty"};
  // The index is the value, so the order of Names must not change: "five" sits at index 5.
  for (size_t i = 0; i < Names.size(); ++i)
    if (word == Names[i]) return static_cast<int>(i);
  int n = 0;
  auto r = std::from_chars(word.data(), word.data() + word.size(), n);
  // The whole word must be digits: "12" gives 12, while "3rd" stops at the r and gives nothing, as
  // does a number too large for int.
  if (r.ec == std::errc() && r.ptr == word.data() + word.size()) return n;
  return std::nullopt;
}

bool has(const std::vector<std::string>& list, std::string_view word) {
  for (const auto& w : list)
    if (w == word) return true;
  return false;
}

// The checkpoint chains whose last point ends the level.
std::vector<size_t> completingChains(const LevelDef& level) {
  std::vector<size_t> out;
  // A StonesScript chain counts even when completesLevel is false. Indices are kept so that a
  // problem can name the chain.
  for (size_t i = 0; i < level.chains.size(); ++i)
    if (level.chains[i].kind == ChainKind::StonesScript || level.chains[i].completesLevel) out.push_back(i);
  return out;
}

}  // namespace

ObjectiveGoal objectiveGoal(std::string_view objective) {
  ObjectiveGoal goal;
  const std::vector<std::string> list = words(objective);
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == "key" || list[i] == "keys") {
      goal.keys = true;
      // Only the word directly before counts: "collect five keys" gives 5, "five golden keys"
      // gives none. The first count found is kept.
      if (!goal.keyCount && i > 0) goal.keyCount = numberWord(list[i - 1]);
    }
    if (list[i] == "finish") goal.finish = true;
  }
  return goal;
}

std::vector<ObjectiveProblem> objectiveProblems(const LevelDef& level) {
  std::vector<ObjectiveProblem> out;
  const ObjectiveGoal goal = objectiveGoal(level.objective);
  const int total = level.collectibles.total;
  const auto items = static_cast<int>(level.collectibles.items.size());

  if (goal.keys && goal.finish) {
    out.push_back({"objective", "asks for the keys and a finish, but either one completes the level on its own"});
    // Past this return at most one goal is set, so the two blocks below never both report.
    return out;
  }
  if (goal.keys) {
    if (total == 0) {
      out.push_back({"collectibles", "the objective asks for keys, but the level has none to collect"});
    } else {
      if (goal.keyCount) {
        // Total and items are checked separately: for "five keys" with total 4 and 5 items, only
        // the total is reported.
        if (*goal.keyCount != total)
          out.push_back({"collectibles.total", fmt::format("is {}, but the objective asks for {} keys", total, *goal.keyCount)});
        if (*goal.keyCount != items)
          out.push_back({"collectibles.items", fmt::format("places {} keys, but the objective asks for {}", items, *goal.keyCount)});
      } else if (has(words(level.objective), "all") && total != items) {
        out.push_back({"collectibles.total",
                       fmt::format("is {} of the {} keys placed, but the objective asks for all of them", total, items)});
      }
    }
    if (!level.finishes.empty())
      out.push_back({"finishes", "end the level before the keys are collected, but the objective asks for the keys"});
    for (size_t i : completingChains(level))
      out.push_back({fmt::format("checkpointChains[{}]", i),
                     "its last point ends the level before the keys are collected, but the objective asks for the keys"});
  }
  if (goal.finish) {
    if (level.finishes.empty()) out.push_back({"finishes", "the objective names a finish, but the level has none"});
    if (total > 0)
      out.push_back({"collectibles", "the last key ends the level before the finish, but the objective names the finish"});
    for (size_t i : completingChains(level))
      out.push_back({fmt::format("checkpointChains[{}]", i),
                     "its last point ends the level before the finish, but the objective names the finish"});
  }
  return out;
}

}  // namespace offroad
