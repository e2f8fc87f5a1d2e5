#pragma once
// The main menu scene: main screen, mode selection, environment and weather selection,
// settings; and the menu dialogs built on demand.

namespace engine {
class Engine;
class SceneObject;
struct Template;
}  // namespace engine

namespace offroad {

class GPSoundSettings;

void buildMainMenuScene(engine::Engine& engine);

// The exit dialog and the rate-us dialog, each a fresh tree on its own canvas.
engine::Template exitDialogTemplate();
engine::Template rateUsDialogTemplate();

// The settings dialog under `canvas`, hidden; its sound controls work through `sound`.
// The pause menu of a level opens the same dialog.
engine::SceneObject& settingsDialog(engine::SceneObject& canvas, GPSoundSettings& sound);

}  // namespace offroad
