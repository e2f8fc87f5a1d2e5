#pragma once
// The main menu scene: main screen, mode selection, environment and weather selection,
// settings; and the menu dialogs built on demand.

namespace engine {
class Engine;
struct Template;
}  // namespace engine

namespace offroad {

void buildMainMenuScene(engine::Engine& engine);

// The exit dialog and the rate-us dialog, each a fresh tree on its own canvas.
engine::Template exitDialogTemplate();
engine::Template rateUsDialogTemplate();

}  // namespace offroad
