#pragma once
// Pieces shared by the menu scenes: the backdrop, the coin counter, back buttons, the
// selected-option marker, option toggles and switches, mode cards and the painted
// environment previews.

#include <functional>
#include <string>
#include <string_view>

#include "content/ui/menu_widgets.h"
#include "platform/core/handle.h"

namespace engine {
class Button;
class Engine;
class SceneObject;
class Toggle;
}  // namespace engine

namespace offroad {

class Toast;

// A click handler that calls `f` on `component` while it is alive.
template <class T, class F>
std::function<void()> bind(T& component, F f) {
  engine::Ref<T> ref(component);
  return [ref, f]() {
    if (T* c = ref.get()) f(*c);
  };
}

// Full-screen dusk sky over dark hills, behind a menu screen without a 3D view.
void menuBackdrop(engine::SceneObject& canvas);
// Shades the top and bottom of a screen that shows the 3D world, so titles and the
// button row stay readable over it.
void menuVignette(engine::SceneObject& canvas);
// The coin balance in the top-right corner ("CoinCounter/Amount").
void coinCounter(engine::SceneObject& canvas);
// The round "BackButton" in the top-left corner; a back press presses it while the
// screen is up.
engine::Button& backButton(engine::SceneObject& screen, std::function<void()> onClick);

// The scene's toast: a pill on its own canvas, over the dialogs and under the ad
// countdown and the loading overlay; hidden until a message comes. It stands near the
// bottom, above the main menu's row of round buttons, unless the scene puts it where
// it hides nothing (`at` is its anchor and pivot, as for a box).
Toast& buildToast(engine::Engine& e);
Toast& buildToast(engine::Engine& e, engine::Vec2 at, engine::Vec2 position);

// "Selected": an amber border just inside a box of `size` with a tick badge in its
// top-right corner. Active by default.
engine::SceneObject& selectedMarker(engine::SceneObject& parent, engine::Vec2 size);

// A toggle with an icon and a caption whose "Selected" marker follows its state.
engine::Toggle& optionToggle(engine::SceneObject& parent, std::string name, std::string_view caption, ui::Icon icon,
                             engine::Vec2 at, engine::Vec2 position, engine::Vec2 size);
// Makes `object` an on/off switch: a pill track with a knob on the right when on.
engine::Toggle& switchToggle(engine::SceneObject& object);

// A large card with an icon, a title and one line of text.
engine::SceneObject& modeCard(engine::SceneObject& parent, std::string name, engine::Vec2 position, engine::Vec2 size,
                              ui::Icon icon, std::string_view title, std::string_view line);

// A painted view of environment `environment`: its sky, its hills and the sun.
void environmentPreview(engine::SceneObject& parent, int environment, engine::Vec2 size, engine::Vec2 offset);
// Display names of the three environments (0, 1, 2); "" for any other number.
std::string_view environmentName(int environment) noexcept;
// One word for the small environment chips.
std::string_view environmentShortName(int environment) noexcept;

}  // namespace offroad
