#include "content/game.h"

#include "platform/scene/engine.h"

namespace offroad {

void registerGame(engine::Engine& engine) {
  // Placeholder first scene until the real scene table lands.
  engine.scenes().registerScene("Splash", [](engine::Engine& e) { e.world().createObject("SplashTitle"); });
}

}  // namespace offroad
