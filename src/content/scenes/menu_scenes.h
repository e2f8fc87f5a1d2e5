#pragma once
// The main menu and level selection scenes and the menu dialogs built on demand.

#include <string_view>

namespace engine {
class Engine;
struct Template;
}  // namespace engine

namespace offroad {

// Main menu: main screen, mode selection, environment and weather selection, settings.
void buildMainMenuScene(engine::Engine& engine);
// The level grid of the current environment with play, back and free drive.
void buildLevelSelectionScene(engine::Engine& engine);

// The exit dialog and the rate-us dialog, each a fresh tree on its own canvas.
engine::Template exitDialogTemplate();
engine::Template rateUsDialogTemplate();

// Display names of the three environments (0, 1, 2); "" for any other number.
std::string_view environmentName(int environment) noexcept;

}  // namespace offroad
