/*
 * Makes the newest settings component current and keeps its object across scenes.
 */
#include "state/game_settings.h"

#include "platform/scene/world.h"

namespace offroad {

void GameSettings::onCreated() noexcept {
  Instance = this;
  world().keepAcrossScenes(object());
}

}  // namespace offroad
