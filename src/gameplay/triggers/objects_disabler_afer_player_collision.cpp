/*
 * Plays the key-hit sound and deactivates its own object when something tagged PlayerCar enters.
 * The sound is played by the shared sound controller, so hiding this object comes after the
 * request; without that controller the item still vanishes, silently.
 */
#include "gameplay/triggers/objects_disabler_afer_player_collision.h"

#include "flow/sound_and_music_controller.h"
#include "gameplay/controller/controller_access.h"
#include "gameplay/controller/game_controller.h"
#include "gameplay/controller/tags.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_object.h"

namespace offroad {

void ObjectsDisablerAferPlayerCollision::onFirstFrame() noexcept { GPController = findController(*this); }

void ObjectsDisablerAferPlayerCollision::handleEntered(engine::SceneObject& other) {
  if (other.tag() != tags::PlayerCar) return;
  if (auto* sounds = SoundAndMusicController::Instance.get()) sounds->PlayKeyHitSound();
  object().setActive(false);
}

void ObjectsDisablerAferPlayerCollision::onTriggerEntered(engine::Collider& other) noexcept { handleEntered(other.object()); }

}  // namespace offroad
