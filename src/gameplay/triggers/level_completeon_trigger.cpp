/*
 * Completes the level without delay when an object tagged PlayerCollider enters. The controller
 * reference is filled at the first frame and resolved through controllerFor on each qualifying
 * entry; if that gives none, the contact has no effect.
 */
#include "gameplay/triggers/level_completeon_trigger.h"

#include "gameplay/controller/controller_access.h"
#include "gameplay/controller/game_controller.h"
#include "gameplay/controller/tags.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_object.h"

namespace offroad {

void LevelCompleteonTrigger::onFirstFrame() noexcept { GPController = findController(*this); }

void LevelCompleteonTrigger::handleEntered(engine::SceneObject& other) {
  if (other.tag() != tags::PlayerCollider) return;
  if (auto* c = controllerFor(*this, GPController)) c->LevelCompleted();
}

void LevelCompleteonTrigger::onTriggerEntered(engine::Collider& other) noexcept { handleEntered(other.object()); }

}  // namespace offroad
