/*
 * Adds vehicle contacts to a count shared by the whole scene, shows it as "count / total" on the
 * controller's label, and schedules level completion when the two are equal. Adding and showing
 * both go through count(), which first drops a number left over from an earlier scene load.
 */
#include "gameplay/triggers/collectible.h"

#include "gameplay/controller/controller_access.h"
#include "gameplay/controller/game_controller.h"
#include "gameplay/controller/tags.h"
#include "platform/core/value_text.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"
#include "platform/ui/widgets.h"
#include "state/game_context.h"

namespace offroad {

namespace {

int32_t s_collected = 0;
// The scene load the count belongs to; a new load starts it again from 0.
uint64_t s_countedLoad = 0;

}  // namespace

// Returns a reference, so the caller's increment changes the shared value. The static's
// initialiser runs once, so the reset is registered only on the first call. If 3 items were
// counted in load 4, the first call in load 5 stores 5 and returns 0.
int32_t& Collectible::count(engine::Engine& e) {
  static const bool registered = [] {
    registerStaticReset([] {
      s_collected = 0;
      s_countedLoad = 0;
    });
    return true;
  }();
  (void)registered;
  if (s_countedLoad != e.scenes().loadCount()) {
    s_countedLoad = e.scenes().loadCount();
    s_collected = 0;
  }
  return s_collected;
}

int32_t Collectible::collected() {
  engine::Engine* e = gameEngine();
  // Without an engine there is no load number to compare, so the stored count is returned as it
  // stands.
  return e ? count(*e) : s_collected;
}

void Collectible::onCreated() noexcept { gController = findController(*this); }

void Collectible::onFirstFrame() noexcept { showCount(); }

void Collectible::showCount() {
  GameController* c = controllerFor(*this, gController);
  if (!c) return;
  if (auto* text = c->CollectibleText.get()) {
    text->text = engine::toText(count(engine())) + " / " + engine::toText(total);
  } else {
    engine().log().error("Collectible: CollectibleText is missing");
  }
}

void Collectible::handleEntered(engine::SceneObject& other) {
  if (other.tag() != tags::PlayerCar) return;
  int32_t& n = count(engine());
  ++n;
  showCount();
  if (auto* c = controllerFor(*this, gController)) c->CheckpointSound();
  // Equality lets only the entry that reaches the total schedule completion: with a total of 3,
  // the third entry does and a fourth would not.
  if (total == n) invoke(ENGINE_OP(Collectible::LevelComplete), CompleteDelaySec);
}

void Collectible::LevelComplete() {
  if (auto* c = controllerFor(*this, gController)) c->LevelCompleted();
}

void Collectible::onTriggerEntered(engine::Collider& other) noexcept { handleEntered(other.object()); }

}  // namespace offroad
