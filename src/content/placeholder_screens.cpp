/*
 * Builds the garage's simple screen and sends its buttons' presses to the loading manager. The
 * buttons' handlers and the screen's controller share that one manager through its global
 * instance, and each of them copes with its absence.
 */
#include "content/placeholder_screen.h"
#include "content/scene_builders.h"

#include <string>

#include "content/ui_builder.h"
#include "flow/loadingmanager.h"
#include "flow/scene_names.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "state/pref_keys.h"

namespace offroad {

// Without a loading manager there is no overlay to hide, so nothing happens.
void PlaceholderScreen::onFirstFrame() noexcept {
  if (loadingmanager* loader = loadingmanager::Instance.get()) loader->HideLoading();
}

namespace {

constexpr engine::Vec2 BigButton{360, 120};
constexpr engine::Vec2 SmallButton{200, 96};

// Loads `scene` through the persistent loading screen, when there is one.
void loadThroughOverlay(engine::Engine& e, std::string_view scene) {
  if (loadingmanager* loader = loadingmanager::Instance.get()) {
    loader->LoadScene(std::string(scene));
  } else {
    // There is no fallback that loads the scene directly: the press is logged and the current
    // screen stays.
    e.log().error("loadingmanager missing");
  }
}

// A placeholder screen: dark backdrop, title, and its controller. Returns the canvas.
engine::SceneObject& screen(engine::Engine& e, const std::string& canvasName, const std::string& title) {
  engine::World& world = e.world();
  auto& canvas = ui::canvas(world, canvasName, 0);
  ui::image(ui::fullScreen(world, canvas, "Backdrop"), {0.12f, 0.16f, 0.20f, 1});
  ui::text(world, canvas, "Title", title, ui::TitleSize, ui::topCentre(60, {900, 80}), true);
  world.createObject("ScreenController").addComponent<PlaceholderScreen>();
  return canvas;
}

}  // namespace

void buildGaragePlaceholder(engine::Engine& e) {
  auto& canvas = screen(e, "GarageCanvas", "Garage");
  // The handlers run long after this function returns, so they keep a copy of this pointer; the
  // engine has to outlive the buttons.
  engine::Engine* engine = &e;
  ui::button(e.world(), canvas, "BackButton", "Back", ui::topLeft(SmallButton), false,
             [engine] { loadThroughOverlay(*engine, scenes::MainMenu); });
  ui::button(e.world(), canvas, "PlayButton", "Play", ui::bottomRight(BigButton), true, [engine] {
    // Read at the press, not when the screen is built, so a mode changed in between still counts.
    if (keys::FreeMode.read(engine->prefs()) != 0) {
      // Stored before the load begins. In this branch the stored name is the alias while the scene
      // loaded is Gameplay itself; the other branch uses one name for both.
      keys::SceneToLoad.write(engine->prefs(), scenes::GameplayAlias);
      loadThroughOverlay(*engine, scenes::Gameplay);
    } else {
      keys::SceneToLoad.write(engine->prefs(), scenes::LevelSelection);
      loadThroughOverlay(*engine, scenes::LevelSelection);
    }
  });
}

}  // namespace offroad
