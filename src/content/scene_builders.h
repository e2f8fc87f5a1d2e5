#pragma once
// One builder per scene of the game, plus the persistent services the first scene holds.
// The garage and gameplay builders are placeholder screens: a title and the buttons
// that move the flow on, until the real screens replace them. The menus are in
// menu_scenes.h.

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

// The garage until its own screen exists: a title and the buttons that move the flow on.
void buildGaragePlaceholder(engine::Engine& engine);

}  // namespace offroad
