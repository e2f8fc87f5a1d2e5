#pragma once
// The game's icons, one table for every screen: simple vector shapes built from the
// menu widgets' rectangles, circles, polygons and glyphs, so that they scale with the
// canvas and take the screen's colours. The engine draws only the sprites of its own
// control canvases (steering wheel, pedals, arrows, joystick).

#include <string>

#include "content/ui/ui_builder.h"
#include "platform/math/math.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace offroad::ui {

enum class Icon {
  Padlock,
  Coin,
  Gear,
  Grid,        // more games
  Star,        // rate us
  Document,    // privacy policy
  NoAds,
  Power,       // exit
  Back,
  Flag,        // level based play
  Wheel,       // free driving, steering-wheel controls
  Arrows,      // arrow-button controls
  Sun,
  Rain,
  Dust,
  Speaker,
  Tick,
  Next,        // the Back chevron pointing right
  Film,        // a film frame with a play mark: rewarded videos
  Warning,     // a triangle with an exclamation mark
  Siren,       // a red and a blue lamp on a base
  Mirror,      // the rear-view mirror
  Reset,       // an upward arrow: lifted back onto its wheels
  Alert,       // an exclamation mark on a disc of the icon's colour
};

// Builds icon `which` inside a square box of `size` centred `offset` from the parent's
// centre; `color` tints the parts that follow the screen (some parts keep their own).
engine::SceneObject& icon(engine::SceneObject& parent, std::string name, Icon which, float size,
                          engine::Color color = palette::Text, engine::Vec2 offset = {0, 0});
// The same, with its box placed by `at` of the parent (also its pivot) and `position`
// from there, as the menu widgets' boxes are.
engine::SceneObject& icon(engine::SceneObject& parent, std::string name, Icon which, float size, engine::Color color,
                          engine::Vec2 at, engine::Vec2 position);

}  // namespace offroad::ui
