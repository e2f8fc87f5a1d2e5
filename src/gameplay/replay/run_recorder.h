#pragma once
// Records the player's run of a level as it is driven (every fixed step's input from
// the countdown's start, and the pose every few steps) and, when the run ends as a new
// best, keeps it as the level's best run in the data directory, replacing the last
// one. The ghost and the replay read that file.

#include <string>

#include "gameplay/replay/run_recording.h"
#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class VehicleController;
}

namespace offroad {

class GameController;
class RunRecords;
class Timer;

// The best run of a level from the data directory `dataDir`: the recording, or the
// error that says why there is none (no file, damaged, another build's).
DecodedRecording readBestRun(const std::string& dataDir, int32_t environment, int32_t level);
// Writes it beside the old one and then puts it in its place, so a crash never leaves
// half a file. False (and `error`) when the directory cannot take it.
bool writeBestRun(const std::string& dataDir, const RunRecording& run, std::string& error);

class RunRecorder : public engine::Component {
  ENGINE_COMPONENT(RunRecorder)
 public:
  // The scene's controller, countdown and records; empty: the running scene's.
  engine::Ref<GameController> controller;
  engine::Ref<Timer> countdown;
  engine::Ref<RunRecords> records;

  const RunRecording& recording() const noexcept { return m_run; }
  bool started() const noexcept { return m_started; }

 protected:
  void onUpdate() noexcept override;
  void onRemoved() noexcept override;

 private:
  void start(GameController& c);
  void stop();

  RunRecording m_run;
  engine::Ref<engine::VehicleController> m_drive;
  bool m_started = false;
  bool m_stopped = false;
  bool m_saved = false;
};

}  // namespace offroad
