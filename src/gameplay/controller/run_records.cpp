/*
 * Watches the controller until the run has an outcome, then records a completed level at most
 * once. The coin balance read at the first frame is the baseline for the coins earned. A run that
 * qualifies goes on to record(), which reads the countdown, picks the star thresholds, stores the
 * completion and hands the result to the listener.
 */
#include "gameplay/controller/run_records.h"

#include <fmt/format.h>

#include "gameplay/controller/game_controller.h"
#include "gameplay/countdown/timer.h"
#include "platform/scene/engine.h"
#include "state/pref_keys.h"

namespace offroad {

void RunRecords::onFirstFrame() noexcept { m_coinsAtStart = keys::TotalCoins.read(engine().prefs()); }

void RunRecords::onUpdate() noexcept {
  if (m_done) return;
  GameController* c = controller ? controller.get() : GameController::Instance.get();
  if (!c || c->outcome() == GameController::Outcome::None) return;
  // Set before the checks below, so a run that is turned down, or one without a countdown, is not
  // tried again on the next update.
  m_done = true;
  // A failed or abandoned run, free driving and a watched replay leave no record.
  if (c->outcome() != GameController::Outcome::Completed || c->isFreeMode || c->watchingReplay) return;
  record(*c);
}

void RunRecords::record(GameController& c) {
  Timer* timer = countdown ? countdown.get() : Timer::Instance.get();
  if (!timer) {
    engine().log().error("RunRecords: no countdown; the run is not recorded");
    return;
  }
  auto& prefs = engine().prefs();
  Result r;
  r.environment = keys::EnvironmentType.read(prefs);
  r.level = c.currentLevelNo;
  r.timeLeftSec = timer->remainingSec();
  r.runTimeSec = timer->runSec();
  // A net change: 500 coins at the start and 650 now give 150, and spending during the run lowers
  // it.
  r.coinsEarned = keys::TotalCoins.read(prefs) - m_coinsAtStart;
  const size_t n = static_cast<size_t>(r.level);
  const StarTimes thresholds = r.level >= 0 && n < starTimes.size() ? starTimes[n] : defaultStarTimes(timer->MaxTime);
  r.record = recordCompletion(prefs, r.environment, r.level, r.timeLeftSec, r.runTimeSec, thresholds);
  engine().log().info(fmt::format("Records: level {} of environment {} completed in {} with {} left, {} stars{}", r.level,
                                  r.environment, formatRunTime(r.runTimeSec), formatRunTime(r.timeLeftSec),
                                  r.record.stars, r.record.newBest ? ", a new best" : ""));
  // Stored before the callback, so result() is already filled when the listener runs.
  m_result = r;
  if (onResult) onResult(*m_result);
}

}  // namespace offroad
