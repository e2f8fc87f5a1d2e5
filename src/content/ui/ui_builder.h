#pragma once
// Small helpers that build the widget trees of the screens with the house look: dark
// slate panels, one amber primary action, white text, 1280x720 canvas units with
// y upwards. They only create components; the UI system lays them out and draws them.

#include <functional>
#include <string>

#include "platform/math/math.h"
#include "platform/ui/widgets.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace offroad::ui {

// The palette of every screen.
namespace palette {
inline const engine::Color Panel{0x1E / 255.0f, 0x2A / 255.0f, 0x33 / 255.0f, 0.92f};
inline const engine::Color Accent{0xFF / 255.0f, 0xB0 / 255.0f, 0x20 / 255.0f, 1.0f};
inline const engine::Color Text{1, 1, 1, 1};
inline const engine::Color Muted{0x8A / 255.0f, 0x99 / 255.0f, 0xA6 / 255.0f, 1.0f};
inline const engine::Color Success{0x3B / 255.0f, 0xB2 / 255.0f, 0x73 / 255.0f, 1.0f};
inline const engine::Color Failure{0xE5 / 255.0f, 0x48 / 255.0f, 0x4D / 255.0f, 1.0f};
}  // namespace palette

inline constexpr float TitleSize = 56;
inline constexpr float ButtonTextSize = 32;
inline constexpr float BodySize = 24;
inline constexpr float SmallSize = 18;
inline constexpr float EdgeMargin = 40;     // nothing essential closer to the screen edge
inline constexpr float MinTouchSize = 96;   // every touch target at least this square
inline constexpr float CornerRadius = 16;

// Where a rectangle sits in its parent: anchors (both at `anchor` unless stretched),
// pivot, position from the anchor and size.
struct Placement {
  engine::Vec2 anchor{0.5f, 0.5f};
  engine::Vec2 pivot{0.5f, 0.5f};
  engine::Vec2 position{0, 0};
  engine::Vec2 size{100, 100};
};

// Placement helpers for the common spots.
Placement centred(engine::Vec2 position, engine::Vec2 size);
Placement topLeft(engine::Vec2 size);     // EdgeMargin in from the top-left corner
Placement topCentre(float fromTop, engine::Vec2 size);
Placement bottomRight(engine::Vec2 size);  // EdgeMargin in from the bottom-right corner

// A canvas root object (a full-screen rectangle).
engine::SceneObject& canvas(engine::World& world, const std::string& name, int sortOrder,
                            engine::SceneObject* parent = nullptr);
// A rectangle stretched over its whole parent.
engine::SceneObject& fullScreen(engine::World& world, engine::SceneObject& parent, const std::string& name);
engine::SceneObject& rect(engine::World& world, engine::SceneObject& parent, const std::string& name,
                          const Placement& placement);
engine::Image& image(engine::SceneObject& object, engine::Color color, float cornerRadius = 0);
engine::Text& text(engine::World& world, engine::SceneObject& parent, const std::string& name,
                   const std::string& content, float fontSize, const Placement& placement, bool bold = false);
// A button with its label; `primary` gives the amber look.
engine::Button& button(engine::World& world, engine::SceneObject& parent, const std::string& name,
                       const std::string& label, const Placement& placement, bool primary,
                       std::function<void()> onClick);

// A wide progress bar: a muted track with an amber fill child named `fillName`, filled
// from the left. Returns the fill's rectangle (its Image is the bar).
engine::UiRect& progressBar(engine::World& world, engine::SceneObject& parent, const std::string& fillName,
                            const Placement& placement);

}  // namespace offroad::ui
