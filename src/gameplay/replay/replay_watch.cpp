/*
 * Plays the stored best run in place of a live one. onFirstFrame picks up the request, and
 * onUpdate then moves through stages over several frames: load the recording, wait for the
 * countdown to run, call begin() once, move the model by elapsed game time, and show the end
 * screen. m_asked, m_run, m_playingFrom and m_over hold the stage, so the order in which they
 * change matters.
 */
#include "gameplay/replay/replay_watch.h"

#include <fmt/format.h>

#include "gameplay/controller/game_controller.h"
#include "gameplay/countdown/timer.h"
#include "gameplay/replay/run_recorder.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/time/time.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/ui/widgets.h"
#include "state/extra_keys.h"
#include "state/level_records.h"
#include "state/pref_keys.h"

namespace offroad {

void ReplayWatch::onFirstFrame() noexcept {
  auto& prefs = engine().prefs();
  m_asked = WatchReplayKey.read(prefs) == 1;
  // Asked for once: the next load of the level (a restart) plays it again.
  if (m_asked) WatchReplayKey.write(prefs, 0);
}

void ReplayWatch::begin(GameController& c, Timer& timer) {
  // From here playing() is true, so onUpdate no longer waits for the timer and does not call
  // begin() again.
  m_playingFrom = engine().time().gameTime();
  // The countdown holds: the replay has no clock to race.
  timer.StopTimer();
  if (engine::SceneObject* v = c.currentVehicle.get()) v->setActive(false);
  if (engine::SceneObject* controls = c.VehicleCanvas.get()) controls->setActive(false);
  // The vehicle's buttons, its speedometer and the held countdown speak of the
  // player's vehicle, which is not the one driving.
  for (const auto& piece : c.vehicleInterface)
    if (engine::SceneObject* o = piece.get()) o->setActive(false);
  if (makeModel) m_model = makeModel(m_run->vehicle);
  if (engine::SceneObject* model = m_model.get()) {
    model->setActive(true);
    if (engine::FollowCamera* camera = chaseCamera.get()) {
      camera->target = model;
      camera->snap();
    }
  }
  if (engine::SceneObject* b = banner.get()) b->setActive(true);
  engine().log().info(fmt::format("Replaying the best run: {} steps", m_run->steps.size()));
}

void ReplayWatch::onUpdate() noexcept {
  if (!m_asked || m_over) return;
  GameController* c = controller ? controller.get() : GameController::Instance.get();
  if (!c) return;
  if (!m_run) {
    // Dropped first, so that free mode or an unreadable file ends the request for good; it is set
    // again below once a run is loaded.
    m_asked = false;
    if (c->isFreeMode) return;
    DecodedRecording file =
        readBestRun(engine().app().dataDir, keys::EnvironmentType.read(engine().prefs()), c->currentLevelNo);
    if (!file.recording) {
      engine().log().warning(fmt::format("No best run to replay: {}", file.error));
      return;
    }
    m_run = std::move(file.recording);
    m_asked = true;
    // RunRecorder and GhostCar check this flag and do nothing while it is set.
    c->watchingReplay = true;
    return;
  }
  Timer* timer = countdown ? countdown.get() : Timer::Instance.get();
  if (!playing()) {
    if (timer && timer->isRunning) begin(*c, *timer);
    return;
  }
  const double sec = engine().time().gameTime() - m_playingFrom;
  // The fraction of a step is kept, and poseAt blends between poses with it.
  const double steps = sec / engine::Time::FixedStepSec;
  if (engine::SceneObject* model = m_model.get())
    if (const auto pose = m_run->poseAt(steps)) model->transform().setPositionAndRotation(pose->position, pose->rotation);
  // If a step were 0.02 s, 3000 steps would last 60 s and the end screen would come up after 61.5
  // s.
  if (sec > static_cast<double>(m_run->steps.size()) * engine::Time::FixedStepSec + EndPauseSec) {
    m_over = true;
    if (engine::SceneObject* b = banner.get()) b->setActive(false);
    if (engine::Text* t = endText.get())
      t->text = fmt::format("The best run took {}",
                            formatRunTime(static_cast<float>(m_run->steps.size() * engine::Time::FixedStepSec)));
    if (engine::SceneObject* end = endScreen.get()) end->setActive(true);
    engine().log().info("The best run's replay is over");
  }
}

}  // namespace offroad
