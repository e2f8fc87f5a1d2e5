/*
 * Shows the stored best run as a second vehicle beside the live one. Once the recorder has
 * started, the level's file is read and the model built; from then on the recorder's step count
 * picks the pose, so no separate clock is needed. Free mode and replays are left out.
 */
#include "gameplay/replay/ghost_car.h"

#include <fmt/format.h>

#include "gameplay/controller/game_controller.h"
#include "gameplay/replay/run_recorder.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "state/extra_keys.h"
#include "state/pref_keys.h"

namespace offroad {

void GhostCar::load(const GameController& c) {
  // Set before the read, so a missing or damaged file is tried once and not in every frame.
  m_loaded = true;
  const int32_t environment = keys::EnvironmentType.read(engine().prefs());
  DecodedRecording file = readBestRun(engine().app().dataDir, environment, c.currentLevelNo);
  if (!file.recording) {
    // No best run yet is the usual case; anything else is worth a line.
    if (file.error.find("No such file") == std::string::npos)
      engine().log().warning(fmt::format("No ghost: {}", file.error));
    return;
  }
  m_best = std::move(file.recording);
  if (makeModel) m_model = makeModel(m_best->vehicle);
}

void GhostCar::onUpdate() noexcept {
  GameController* c = controller ? controller.get() : GameController::Instance.get();
  const RunRecorder* r = recorder.get();
  if (!c || !r || c->isFreeMode || c->watchingReplay) return;
  if (!r->started()) return;
  if (!m_loaded) load(*c);
  engine::SceneObject* model = m_model.get();
  if (!model || !m_best) return;
  const bool wanted = option_keys::GhostCar.read(engine().prefs()) == 1 && c->outcome() == GameController::Outcome::None;
  // With a pose every 5 steps the ghost stays 2 * 5 * 10 = 100 steps past the record's last, held
  // by poseAt at the final pose.
  const size_t stepsIn = r->recording().steps.size();
  // At the record's end the ghost has crossed the finish: it waits there a moment.
  const bool running = stepsIn <= m_best->steps.size() + 2 * static_cast<size_t>(m_best->poseEverySteps) * 10;
  model->setActive(wanted && running);
  if (!model->activeSelf()) return;
  if (const auto pose = m_best->poseAt(static_cast<double>(stepsIn)))
    model->transform().setPositionAndRotation(pose->position, pose->rotation);
}

}  // namespace offroad
