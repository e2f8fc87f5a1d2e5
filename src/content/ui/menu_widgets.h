#pragma once
// Building blocks of the menu screens: the one look of every screen (dark slate
// cards, one amber accent, white text, grey for what is locked) as small builders of
// user-interface objects. The icons built from them are in icons.h, which comes with
// this header.
//
// Units are canvas units of the 1280x720 design; y goes up. A "box" is placed by one
// anchor point of its parent, which is also its own pivot: Anchor::TopRight with
// position (-40, -40) puts the box's top-right corner 40 units in from the parent's.

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "content/ui/icons.h"
#include "content/ui/ui_builder.h"
#include "platform/math/math.h"
#include "platform/ui/widgets.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace offroad::ui {

// [Section] Palette and type sizes
// The house palette and sizes come from ui_builder.h; the menus add a few shades.
namespace colors {
inline const engine::Color Slate = palette::Panel;
inline const engine::Color SlateLight{46 / 255.f, 62 / 255.f, 74 / 255.f, 1.0f};
inline const engine::Color SlateDeep{18 / 255.f, 26 / 255.f, 32 / 255.f, 1.0f};
inline const engine::Color Amber = palette::Accent;
inline const engine::Color AmberDark{178 / 255.f, 112 / 255.f, 0.0f, 1.0f};
inline const engine::Color White = palette::Text;
inline const engine::Color Muted = palette::Muted;
inline const engine::Color Success = palette::Success;
inline const engine::Color Failure = palette::Failure;
inline const engine::Color Scrim{0, 0, 0, 0.72f};
inline const engine::Color Clear{0, 0, 0, 0};
}  // namespace colors

namespace type {
inline constexpr float Title = TitleSize;
inline constexpr float Button = ButtonTextSize;
inline constexpr float Body = BodySize;
inline constexpr float Small = SmallSize;
}  // namespace type

inline constexpr float CardRadius = CornerRadius;
inline constexpr float MinTouch = MinTouchSize;  // smallest touch target
inline constexpr float Gap = 24;                 // between touch targets
inline constexpr float SafeMargin = EdgeMargin;  // nothing essential closer to the edge
// The in-level interface's top row starts below the strip a top banner ad takes
// (62 pixels at the top centre), so no control or the clock sits under an ad.
inline constexpr float HudTop = SafeMargin + 30;

// [Section] Placement
namespace anchor {
inline const engine::Vec2 TopLeft{0, 1};
inline const engine::Vec2 Top{0.5f, 1};
inline const engine::Vec2 TopRight{1, 1};
inline const engine::Vec2 Left{0, 0.5f};
inline const engine::Vec2 Center{0.5f, 0.5f};
inline const engine::Vec2 Right{1, 0.5f};
inline const engine::Vec2 BottomLeft{0, 0};
inline const engine::Vec2 Bottom{0.5f, 0};
inline const engine::Vec2 BottomRight{1, 0};
}  // namespace anchor

// An object with a canvas drawn in `sortOrder`, covering the screen (a root unless
// a parent is given).
engine::SceneObject& canvas(engine::Engine& e, std::string name, int sortOrder, engine::SceneObject* parent = nullptr);
// An object with a rectangle of `size` placed at `at` of the parent (see above).
engine::SceneObject& box(engine::SceneObject& parent, std::string name, engine::Vec2 at, engine::Vec2 position,
                         engine::Vec2 size);
// An object whose rectangle fills the parent, inset by `inset` on every side.
engine::SceneObject& stretch(engine::SceneObject& parent, std::string name, float inset = 0);

// A plain or rounded rectangle on `object`.
engine::Image& paint(engine::SceneObject& object, engine::Color color, float radius = 0);
// A child box with an image: a filled shape.
engine::Image& shape(engine::SceneObject& parent, std::string name, engine::Vec2 at, engine::Vec2 position,
                     engine::Vec2 size, engine::Color color, float radius = 0);
// A circle of `diameter` centred at `center` of the parent's centre.
engine::Image& circle(engine::SceneObject& parent, std::string name, engine::Vec2 center, float diameter,
                      engine::Color color);

// A border of `thickness` just inside a box of `size` centred on the parent, drawn as
// four bars (the selected look of tiles and options).
engine::SceneObject& frame(engine::SceneObject& parent, std::string name, engine::Vec2 size, float thickness,
                           engine::Color color);

// Fills a polygon with `strips` horizontal bars: shapes the widgets have no primitive
// for (stars, ticks, gears, hills). `points` are shares of `size` around the centre of
// a box of `size` placed `offset` from the parent's centre, y up; the outline may be
// concave. Each bar is a child of the returned box.
engine::SceneObject& polygon(engine::SceneObject& parent, std::string name, engine::Vec2 size, engine::Vec2 offset,
                             std::span<const engine::Vec2> points, int strips, engine::Color color);

// A text label filling a box.
engine::Text& label(engine::SceneObject& parent, std::string name, std::string_view text, float fontSize,
                    bool bold, engine::Vec2 at, engine::Vec2 position, engine::Vec2 size,
                    engine::TextAlign align = engine::TextAlign::Center, engine::Color color = colors::White);

enum class ButtonStyle {
  Primary,    // amber, dark text: the screen's one main action
  Secondary,  // slate with white text
  Round,      // slate circle holding an icon
  Ghost,      // no fill (cards and tiles that carry their own look)
};

// A button with an optional centred caption; `onClick` runs on every click.
engine::Button& button(engine::SceneObject& parent, std::string name, std::string_view caption, ButtonStyle style,
                       engine::Vec2 at, engine::Vec2 position, engine::Vec2 size, std::function<void()> onClick);

// A centred dialog card over a dimmed screen, on its own canvas above the menus;
// returns the card. The dialog's root is the card's parent.
engine::SceneObject& dialogCard(engine::SceneObject& root, engine::Vec2 size, std::string_view title);

// The control that takes key and controller focus whenever `screen` comes up (Enter
// presses it at once), and the one a back press presses while `screen` is up and the
// control is not covered. Either may be the same control.
void primaryControl(engine::SceneObject& screen, engine::Selectable& control);
void backControl(engine::SceneObject& screen, engine::Selectable& control);

}  // namespace offroad::ui
