#pragma once
// The player's record of each level: the most time left on the countdown at a
// completion (the best run), how long that run took, and the stars earned (up to
// three, from the time left against the level's thresholds). Kept per environment and
// level under their own keys (extra_keys.h); the core progress keys are not touched.

#include <array>
#include <cstdint>
#include <string>

namespace engine {
class PreferenceStore;
}

namespace offroad {

inline constexpr int MaxStars = 3;

// Time left (seconds) a completion needs for 1, 2 and 3 stars, ascending.
using StarTimes = std::array<float, MaxStars>;

// Thresholds for a level whose file gives none: any completion earns a star, a clean
// run two, a fast one three. The shares are of the countdown's length.
inline constexpr float TwoStarShare = 0.15f;
inline constexpr float ThreeStarShare = 0.30f;
StarTimes defaultStarTimes(float timeLimitSec);

// Stars for a completion with `timeLeftSec` on the clock: how many thresholds it reaches.
int starsFor(float timeLeftSec, const StarTimes& thresholds) noexcept;

struct LevelRecord {
  bool exists = false;        // the level was completed at least once
  float bestTimeLeftSec = 0;  // most time left at a completion
  float runTimeSec = 0;       // how long that best run took
  int stars = 0;              // the most stars earned, 0..3
};

LevelRecord readLevelRecord(const engine::PreferenceStore& prefs, int32_t environment, int32_t level);

struct CompletionRecord {
  int stars = 0;          // this run's stars
  bool newBest = false;   // more time left than any earlier completion (or the first)
  LevelRecord previous;   // the record before this run
};

// Records a completion of `level` in `environment` (0..2; any other writes nothing and
// gives the run's stars alone). The best time and its run time are replaced only by a
// run with more time left; the stars only rise.
CompletionRecord recordCompletion(engine::PreferenceStore& prefs, int32_t environment, int32_t level,
                                  float timeLeftSec, float runTimeSec, const StarTimes& thresholds);

// "MM:SS.t", to the tenth below: a run time of 72.37 s reads "01:12.3". Negative or
// non-finite times read as zero; an hour or more keeps counting minutes ("61:05.0").
std::string formatRunTime(float seconds);

}  // namespace offroad
