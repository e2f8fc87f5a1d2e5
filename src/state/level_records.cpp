/*
 * Turns the time left at a completion into stars and keeps the best result per level in the
 * preference store. Recording rates the run, reads the old record, then writes only what improved.
 * Reading treats stored values as doubtful and repairs or rejects them.
 */
#include "state/level_records.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/prefs/preference_store.h"
#include "state/extra_keys.h"

namespace offroad {

namespace {

bool knownEnvironment(int32_t environment) { return environment >= 0 && environment <= 2; }

}  // namespace

StarTimes defaultStarTimes(float timeLimitSec) {
  const float limit = std::isfinite(timeLimitSec) && timeLimitSec > 0 ? timeLimitSec : 0.0f;
  // A 120 s limit gives 0, 18 and 36 s. An invalid limit makes all three zero, so any completion
  // earns full stars.
  return {0.0f, std::round(limit * TwoStarShare), std::round(limit * ThreeStarShare)};
}

int starsFor(float timeLeftSec, const StarTimes& thresholds) noexcept {
  if (!std::isfinite(timeLeftSec)) return 0;
  int stars = 0;
  // With thresholds 0, 18 and 36, 20 s left reaches two, and exactly 36 reaches three.
  for (float needed : thresholds)
    if (timeLeftSec >= needed) ++stars;
  return stars;
}

LevelRecord readLevelRecord(const engine::PreferenceStore& prefs, int32_t environment, int32_t level) {
  LevelRecord r;
  if (!knownEnvironment(environment) || level < 0) return r;
  const std::string best = bestTimeLeftKey(environment, level);
  const std::optional<engine::PrefValue> stored = prefs.value(best);
  const float* bestValue = stored ? std::get_if<float>(&*stored) : nullptr;
  // The best time alone decides whether a record exists; without it, stored stars and run time are
  // ignored.
  if (!bestValue || !std::isfinite(*bestValue)) return r;
  r.exists = true;
  r.bestTimeLeftSec = std::max(*bestValue, 0.0f);
  const float run = prefs.getFloat(bestRunTimeKey(environment, level), 0.0f);
  r.runTimeSec = std::isfinite(run) && run > 0 ? run : 0.0f;
  r.stars = std::clamp(prefs.getInt(starsKey(environment, level), 0), 0, MaxStars);
  return r;
}

CompletionRecord recordCompletion(engine::PreferenceStore& prefs, int32_t environment, int32_t level,
                                  float timeLeftSec, float runTimeSec, const StarTimes& thresholds) {
  CompletionRecord out;
  const float left = std::isfinite(timeLeftSec) ? std::max(timeLeftSec, 0.0f) : 0.0f;
  out.stars = starsFor(left, thresholds);
  if (!knownEnvironment(environment) || level < 0) return out;
  // Must be read before the writes below, or the run would be compared with itself.
  out.previous = readLevelRecord(prefs, environment, level);
  // Strictly greater, so a tie keeps the earlier run and its run time.
  out.newBest = !out.previous.exists || left > out.previous.bestTimeLeftSec;
  if (out.newBest) {
    prefs.setFloat(bestTimeLeftKey(environment, level), left);
    prefs.setFloat(bestRunTimeKey(environment, level), std::isfinite(runTimeSec) ? std::max(runTimeSec, 0.0f) : 0.0f);
  }
  // Stars are judged apart from the best time, as changed thresholds can earn more with less time
  // left. A first completion is written even with zero stars.
  if (out.stars > out.previous.stars || !out.previous.exists)
    prefs.setInt(starsKey(environment, level), std::max(out.stars, out.previous.stars));
  return out;
}

std::string formatRunTime(float seconds) {
  const double s = std::isfinite(seconds) && seconds > 0 ? static_cast<double>(seconds) : 0.0;
  // Cut to the tenth, as a stopwatch shows it.
  const auto tenths = static_cast<int64_t>(std::floor(s * 10.0 + 1e-6));
  // 3665 s is 36650 tenths: 61 minutes, 3665 % 60 = 5 seconds, 0 tenths.
  return fmt::format("{:02}:{:02}.{}", tenths / 600, (tenths / 10) % 60, tenths % 10);
}

}  // namespace offroad
