/*
 * Polls the restart keys each frame and passes a press to restart(), which goes through its blocks
 * in order and then calls the same handler as the Restart button.
 */
#include "gameplay/hud/quick_restart.h"

#include "gameplay/controller/game_controller.h"
#include "gameplay/hud/game_play_button_handler.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace offroad {

bool QuickRestart::restart() {
  if (m_done) return false;
  for (const auto& screen : blockingScreens)
    if (const engine::SceneObject* s = screen.get(); s && s->activeInHierarchy()) return false;
  const GameController* c = controller ? controller.get() : GameController::Instance.get();
  if (c && c->outcome() == GameController::Outcome::Left) return false;
  GamePlayButtonHandler* b = buttons.get();
  if (!b) {
    engine().log().error("QuickRestart: no in-level buttons; the level is not restarted");
    return false;
  }
  // Set after the last check, so a refused press can be tried again, and before the click, so a
  // second press is refused.
  m_done = true;
  engine().log().info("Quick restart");
  b->RestartBtnClicked();
  return true;
}

void QuickRestart::onUpdate() noexcept {
  for (const std::string& k : keys)
    if (engine().input().keyDown(k)) {
      restart();
      return;
    }
}

}  // namespace offroad
