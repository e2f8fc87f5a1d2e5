/*
 * Captures the player's run through a callback on the vehicle and moves it to and from the
 * best-run file. onUpdate starts the capture when the countdown runs and the player is not on
 * foot, stops it when the level has an outcome, then waits for the run's records and writes the
 * file if they report a new best. m_started, m_stopped and m_saved are set in that order and never
 * cleared, so one component handles one run.
 */
#include "gameplay/replay/run_recorder.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include <fmt/format.h>

#include "gameplay/controller/game_controller.h"
#include "gameplay/controller/run_records.h"
#include "gameplay/countdown/timer.h"
#include "platform/core/file_read.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/vehicle/vehicle_controller.h"
#include "state/pref_keys.h"

namespace offroad {

namespace {

// A recording of the longest level at the physics rate stays far below this.
constexpr size_t MaxRecordingBytes = 64u << 20;

}  // namespace

DecodedRecording readBestRun(const std::string& dataDir, int32_t environment, int32_t level) {
  DecodedRecording out;
  if (dataDir.empty()) {
    out.error = "no data directory";
    return out;
  }
  const std::string path = (std::filesystem::path(dataDir) / bestRunFileName(environment, level)).string();
  std::string error;
  std::optional<std::string> bytes = engine::readRegularFile(path, MaxRecordingBytes, error);
  if (!bytes) {
    out.error = fmt::format("{} {}", path, error);
    return out;
  }
  out = decodeRecording(*bytes);
  if (!out.recording) out.error = fmt::format("{}: {}", path, out.error);
  return out;
}

bool writeBestRun(const std::string& dataDir, const RunRecording& run, std::string& error) {
  if (dataDir.empty()) {
    error = "no data directory";
    return false;
  }
  const std::filesystem::path target = std::filesystem::path(dataDir) / bestRunFileName(run.environment, run.level);
  std::filesystem::path temp = target;
  temp += ".new";
  const std::string bytes = encodeRecording(run);
  {
    // The inner block closes the stream before the file is renamed.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings a failed write, such as on a full disk, into the stream's state before the
    // test below.
    out.flush();
    if (!out) {
      error = fmt::format("{} cannot be written", temp.string());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    error = fmt::format("{} cannot replace {}: {}", temp.string(), target.string(), ec.message());
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

void RunRecorder::start(GameController& c) {
  engine::VehicleController* drive = c.vehicleController();
  // m_started stays false here, so onUpdate tries again in the next frame.
  if (!drive) return;
  m_started = true;
  m_drive = drive;
  m_run = RunRecording{};
  m_run.buildVersion = std::string(replayBuildVersion());
  m_run.environment = keys::EnvironmentType.read(engine().prefs());
  m_run.level = c.currentLevelNo;
  m_run.vehicle = c.selectedVehicleIndex();
  m_run.steerRateScale = drive->steerRateScale;
  m_run.steerReturnScale = drive->steerReturnScale;
  engine::Ref<engine::SceneObject> vehicle = c.currentVehicle;
  // The callback holds `this`, so it has to be cleared before the component goes; onRemoved does
  // that for a run still being recorded.
  drive->onStepInput = [this, vehicle](engine::DriverInput& in) {
    if (m_stopped) return;
    // Tested before the step is added: with a pose every 5 steps, poses fall on steps 0, 5 and 10,
    // so pose i belongs to step i * 5, as poseAt expects.
    if (m_run.steps.size() % m_run.poseEverySteps == 0)
      if (const engine::SceneObject* v = vehicle.get())
        m_run.poses.push_back({v->transform().position(), v->transform().rotation()});
    m_run.steps.push_back(in);
  };
}

void RunRecorder::stop() {
  m_stopped = true;
  if (engine::VehicleController* drive = m_drive.get()) drive->onStepInput = nullptr;
}

void RunRecorder::onRemoved() noexcept {
  if (m_started && !m_stopped) stop();
}

void RunRecorder::onUpdate() noexcept {
  GameController* c = controller ? controller.get() : GameController::Instance.get();
  if (!c || c->isFreeMode || c->watchingReplay) return;
  if (!m_started) {
    const Timer* timer = countdown ? countdown.get() : Timer::Instance.get();
    if (timer && timer->isRunning && !c->isOnFoot() && c->outcome() == GameController::Outcome::None) start(*c);
    return;
  }
  if (!m_stopped && c->outcome() != GameController::Outcome::None) stop();
  // The records may have no result yet when the run stops, so they are asked again each frame
  // until they do.
  if (m_saved || !m_stopped) return;
  RunRecords* r = records ? records.get() : nullptr;
  if (!r || !r->result()) return;
  // Set before the best-run test and the write, so a slower run is not looked at again and a
  // failed write is not repeated.
  m_saved = true;
  if (!r->result()->record.newBest) return;
  std::string error;
  if (writeBestRun(engine().app().dataDir, m_run, error)) {
    engine().log().info(fmt::format("Best run kept: {} steps of level {}", m_run.steps.size(), m_run.level));
  } else {
    engine().log().warning(fmt::format("The best run is not kept: {}", error));
  }
}

}  // namespace offroad
