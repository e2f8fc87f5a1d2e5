#pragma once
// The builders of the splash and loading scenes, plus the persistent services the first
// scene holds. The menus are in menu_scenes.h, the garage in garage_scene.h and the
// gameplay scene in gameplay_scene.h.

namespace engine {
class Engine;
}

namespace offroad {

class loadingmanager;

// The splash: title over a sunset backdrop, the hand-over, and the persistent services.
void buildSplashScene(engine::Engine& engine);
// The services kept for the whole run: the loading overlay, the ad policy, the click
// sound object and the settings holder. Returns the loading screen.
loadingmanager& buildPersistentServices(engine::Engine& engine);
// The loading scene with its own bar.
void buildLoadingScene(engine::Engine& engine);

}  // namespace offroad
