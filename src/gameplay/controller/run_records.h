#pragma once
// Keeps the player's record of the level as a run ends: when the level controller's
// run completes (level based play only, not while a replay is watched), it takes the
// time left on the countdown and the run's time, updates the level's best time and
// stars (state/level_records.h) and hands the result to the completion screen's
// display. Nothing of the controller's own outcome changes.

#include <functional>
#include <optional>
#include <vector>

#include "platform/core/handle.h"
#include "platform/scene/component.h"
#include "state/level_records.h"

namespace offroad {

class GameController;
class Timer;

class RunRecords : public engine::Component {
  ENGINE_COMPONENT(RunRecords)
 public:
  struct Result {
    int environment = 0;
    int level = 0;
    float timeLeftSec = 0;  // on the countdown at the completion
    float runTimeSec = 0;   // from the countdown's start
    int coinsEarned = 0;    // the coin balance's rise during the run
    CompletionRecord record;
  };

  // Per level number, the time left each star needs; a level without an entry uses
  // the defaults of its countdown's length.
  std::vector<StarTimes> starTimes;
  // The scene's controller and countdown; empty: the running scene's instances.
  engine::Ref<GameController> controller;
  engine::Ref<Timer> countdown;
  // Called once, as the record is written.
  std::function<void(const Result&)> onResult;

  const std::optional<Result>& result() const noexcept { return m_result; }

 protected:
  void onFirstFrame() noexcept override;
  void onUpdate() noexcept override;

 private:
  void record(GameController& c);

  std::optional<Result> m_result;
  bool m_done = false;
  int m_coinsAtStart = 0;
};

}  // namespace offroad
