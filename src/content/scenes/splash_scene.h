#pragma once
// The splash scene: the title over a sunset backdrop and the hand-over to the main
// menu. The first scene also creates the services kept for the whole run.

namespace engine {
class Engine;
}

namespace offroad {

class loadingmanager;

void buildSplashScene(engine::Engine& engine);

// The services kept for the whole run: the loading overlay, the ad policy, the click
// sound object and the settings holder. Returns the loading screen. Scenes started
// directly (from the command line or a test) call it when the splash has not run.
loadingmanager& buildPersistentServices(engine::Engine& engine);

}  // namespace offroad
