/*
 * Brings the real gameplay scene to a steady driving state for measuring or checking frames. The
 * constructor adds the subsystems, registers the game, starts the scene, skips the introduction
 * and warms up; callers then continue with runFrames().
 */
#include "support/gameplay_frames.h"

#include "content/game.h"
#include "gameplay/controller/game_controller.h"
#include "platform/audio/audio_system.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"
#include "state/game_context.h"

namespace testsupport {

namespace {

engine::EngineConfig gameplayConfig() {
  engine::EngineConfig config;
  config.assetsDir = OFFROAD_SOURCE_ASSETS;
  return config;
}

}  // namespace

GameplayFrames::GameplayFrames(int warmUpFrames)
    : m_logs(std::make_shared<engine::MemorySink>()), m_engine(std::make_unique<engine::Engine>(gameplayConfig())) {
  offroad::resetGameStatics();
  engine::Engine& e = *m_engine;
  e.log().addSink(m_logs);
  // The backends in the command line's order.
  e.addSubsystem(std::make_unique<engine::UiSystem>());
  e.addSubsystem(std::make_unique<engine::PhysicsWorld>(e));
  e.addSubsystem(engine::createRenderSystem(e, engine::RenderBackend::Null));
  e.addSubsystem(engine::createAudioSystem(e, false));
  offroad::registerGame(e);
  e.prefs().setInt("TotalLevels", 10);
  e.scenes().startWith("Gameplay");
  // Past the level's opening tour and its objective, as a player in a hurry would.
  runFrames(2);
  // Two frames have run by now, so the scene had time to create its controller. Both lookups
  // tolerate a missing object.
  if (auto* controller = offroad::GameController::Instance.get()) {
    controller->SkipCameraAnimations();
    if (auto* objective = controller->objectiveScreen.get()) objective->setActive(false);
  }
  // The key is not released here, so frames the caller runs later also have the throttle held.
  e.input().setKey("Up", true);
  runFrames(warmUpFrames);
}

GameplayFrames::~GameplayFrames() {
  // Engine first, then statics, so nothing its teardown leaves behind reaches the next user.
  m_engine.reset();
  offroad::resetGameStatics();
}

void GameplayFrames::runFrames(int frames) {
  for (int i = 0; i < frames; ++i) m_engine->runFrame();
}

}  // namespace testsupport
