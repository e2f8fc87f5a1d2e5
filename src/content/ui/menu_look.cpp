/*
 * Builds the look shared by the menu screens from the ui helpers: painted scenery, translucent
 * shades, and composite controls such as option toggles and the coin pill. Scenery starts as
 * outlines and colour curves, which are cut into polygon strips and gradient pieces when the
 * screen is built. Controls that change later get a small component from menu_bindings.h, which
 * does the updating after the builder returns. Pieces are added back to front, so the order of the
 * calls decides what covers what.
 */
#include "content/ui/menu_look.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/ui/menu_bindings.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/widgets.h"

namespace offroad {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
namespace anchor = ui::anchor;
namespace colors = ui::colors;

namespace {

struct EnvironmentLook {
  std::string_view name;
  std::string_view shortName;
  Color skyTop;
  Color skyHorizon;
  Color farHills;
  Color nearHills;
};

// The position in this table is the environment number, and lookOf's upper bound of 3 must match
// the number of entries.
const EnvironmentLook Looks[] = {
    {"Pine Valley", "Valley", {0.33f, 0.56f, 0.82f, 1}, {0.74f, 0.86f, 0.95f, 1}, {0.26f, 0.45f, 0.32f, 1},
     {0.18f, 0.36f, 0.2f, 1}},
    {"Red Canyon", "Canyon", {0.86f, 0.52f, 0.3f, 1}, {0.99f, 0.82f, 0.56f, 1}, {0.66f, 0.34f, 0.2f, 1},
     {0.5f, 0.24f, 0.14f, 1}},
    {"Rocky Terrain", "Terrain", {0.42f, 0.5f, 0.6f, 1}, {0.78f, 0.8f, 0.8f, 1}, {0.46f, 0.44f, 0.42f, 1},
     {0.32f, 0.3f, 0.29f, 1}},
};

const EnvironmentLook* lookOf(int environment) noexcept {
  return environment >= 0 && environment < 3 ? &Looks[environment] : nullptr;
}

// Blends the alpha along with the colour channels.
Color mix(Color a, Color b, float t) { return a + (b - a) * t; }

// The outline of a range of hills filling the bottom of a box: the ground line at
// `base` (a share of the height from the bottom) rolling by two waves.
std::vector<Vec2> hillPoints(float base, float amp1, float freq1, float phase1, float amp2, float freq2,
                             float phase2) {
  // The box runs from -0.5 to 0.5 both ways with y upwards. The outline starts at the bottom
  // right, goes to the bottom left, then follows the ridge from left to right; the polygon's
  // closing edge drops back down the right side.
  std::vector<Vec2> pts{{0.5f, -0.5f}, {-0.5f, -0.5f}};
  constexpr int Samples = 40;
  for (int i = 0; i <= Samples; ++i) {
    const float x = static_cast<float>(i) / Samples;
    const float h = base + amp1 * std::sin(freq1 * x + phase1) + amp2 * std::sin(freq2 * x + phase2);
    // The clamp keeps tall waves inside the box. The backdrop's far range starts at 0.62 + 0.16 *
    // sin(0.4) + 0.07 * sin(1.3), about 0.75, so its first ridge point is (-0.5, 0.25).
    pts.push_back({x - 0.5f, std::clamp(h, 0.0f, 1.0f) - 0.5f});
  }
  return pts;
}

// A full-width shade `height` units tall from the top or bottom edge of `parent`,
// coloured `colorAt(t)` from t = 0 at that edge to 1 at its inner end: gradients meeting
// edge to edge, one per stretch over which the curve is close to straight. Translucent
// pieces must not overlap (an overlap shows as a darker line), so they meet exactly.
template <class ColorAt>
void gradientRun(SceneObject& parent, const std::string& name, Vec2 edge, float height, ColorAt colorAt) {
  constexpr int Pieces = 8;
  // A 600-unit sky is cut into eight pieces of 75 units, so the third piece from the top sits at
  // offset -150.
  const float piece = height / Pieces;
  const bool fromTop = edge.y > 0.5f;
  for (int i = 0; i < Pieces; ++i) {
    const float t0 = static_cast<float>(i) / Pieces, t1 = static_cast<float>(i + 1) / Pieces;
    const float offset = piece * static_cast<float>(i);
    // An image's `color` is its upper end and `gradientColor` its lower end. From the top edge t
    // grows downwards, so t0 goes above; from the bottom edge t grows upwards and the two swap.
    engine::Image& g = ui::shape(parent, name, edge, {0, fromTop ? -offset : offset}, {1280, piece},
                                 colorAt(fromTop ? t0 : t1));
    g.gradient = true;
    g.gradientColor = colorAt(fromTop ? t1 : t0);
  }
}

}  // namespace

std::string_view environmentName(int environment) noexcept {
  const EnvironmentLook* look = lookOf(environment);
  return look ? look->name : std::string_view();
}

std::string_view environmentShortName(int environment) noexcept {
  const EnvironmentLook* look = lookOf(environment);
  return look ? look->shortName : std::string_view();
}

void menuBackdrop(SceneObject& canvas) {
  SceneObject& backdrop = ui::stretch(canvas, "Backdrop");
  // The base coat shows wherever the sky and hills leave a gap. It takes no hits, so it cannot
  // swallow presses although it fills the screen.
  ui::paint(backdrop, {0.07f, 0.1f, 0.14f, 1}).raycastTarget = false;
  // Dusk: from night blue at the top to a dusty amber glow at the horizon, brightening
  // faster near the horizon. A few gradients follow the curve to within a colour step;
  // each is one quad, where thin bands cost the rasteriser a triangle setup per band.
  const Color top{0.07f, 0.1f, 0.16f, 1};
  const Color glow{0.66f, 0.38f, 0.2f, 1};
  // Squaring t keeps the upper sky dark: halfway down, only a quarter of the glow is mixed in.
  gradientRun(backdrop, "Sky", anchor::Top, 600, [&](float t) { return mix(top, glow, t * t); });
  ui::circle(backdrop, "Sun", {300, -100}, 120, {1.0f, 0.74f, 0.4f, 0.95f});
  // Two ranges of hills, the nearer one darker.
  const auto far = hillPoints(0.62f, 0.16f, 7.0f, 0.4f, 0.07f, 17.0f, 1.3f);
  // 190 strips over 380 units make steps of 2 units, as do the nearer range's 150 over 300. Both
  // ranges end at the same line, -170 - 190 = -360 and -210 - 150 = -360.
  ui::polygon(backdrop, "HillsFar", {1280, 380}, {0, -170}, far, 190, {0.16f, 0.17f, 0.2f, 1});
  const auto near = hillPoints(0.45f, 0.12f, 5.0f, 2.2f, 0.05f, 13.0f, 0.2f);
  ui::polygon(backdrop, "HillsNear", {1280, 300}, {0, -210}, near, 150, {0.08f, 0.1f, 0.12f, 1});
}

void menuVignette(SceneObject& canvas) {
  SceneObject& shade = ui::stretch(canvas, "Vignette");
  const Color dark{0.05f, 0.07f, 0.1f, 1};
  // Darkest at the screen's edge, fading out towards the middle.
  auto shadeAt = [&](float alpha) {
    // The inner function is returned from this one, so it copies `dark` and `alpha` instead of
    // referring to them.
    return [dark, alpha](float t) {
      Color c = dark;
      // Only the alpha fades, by the square of the distance left: a shade of 0.7 is down to 0.175
      // halfway in.
      c.a = alpha * (1 - t) * (1 - t);
      return c;
    };
  };
  gradientRun(shade, "Shade", anchor::Top, 260, shadeAt(0.7f));
  gradientRun(shade, "Shade", anchor::Bottom, 260, shadeAt(0.85f));
}

void coinCounter(SceneObject& canvas) {
  SceneObject& pill = ui::box(canvas, "CoinCounter", anchor::TopRight, {-ui::SafeMargin, -ui::SafeMargin}, {240, 80});
  ui::paint(pill, colors::Slate, 40).raycastTarget = false;
  ui::icon(pill, "Coin", ui::Icon::Coin, 56, colors::Amber, {-78, 0});
  // The "0" is a placeholder until CoinCounter's first update writes the balance.
  auto& amount = ui::label(pill, "Amount", "0", ui::type::Button, true, anchor::Right, {-28, 0}, {150, 60},
                           engine::TextAlign::Right);
  pill.addComponent<CoinCounter>().amount = &amount;
}

engine::Button& backButton(SceneObject& screen, std::function<void()> onClick) {
  // The empty caption makes ui::button leave out its label, which leaves the middle free for the
  // icon.
  auto& b = ui::button(screen, "BackButton", "", ui::ButtonStyle::Round, anchor::TopLeft,
                       {ui::SafeMargin, -ui::SafeMargin}, {ui::MinTouch, ui::MinTouch}, std::move(onClick));
  ui::icon(b.object(), "Icon", ui::Icon::Back, 56);
  ui::backControl(screen, b);
  return b;
}

// Above the main menu's row of round buttons and their captions.
Toast& buildToast(engine::Engine& e) { return buildToast(e, anchor::Bottom, {0, 176}); }

Toast& buildToast(engine::Engine& e, Vec2 at, Vec2 position) {
  SceneObject& canvas = ui::canvas(e, "ToastCanvas", 80);
  // The component sits on the canvas, not on the bubble it switches off, so hiding the bubble
  // leaves the component's own object active for the next message.
  auto& toast = canvas.addComponent<Toast>();
  SceneObject& bubble = ui::box(canvas, "Toast", at, position, {720, 72});
  ui::paint(bubble, colors::SlateDeep, 36).raycastTarget = false;
  toast.message = &ui::label(bubble, "Text", "", ui::type::Body, true, anchor::Center, {0, 0}, {680, 40});
  toast.bubble = &bubble;
  bubble.setActive(false);
  return toast;
}

SceneObject& selectedMarker(SceneObject& parent, Vec2 size) {
  SceneObject& marker = ui::box(parent, "Selected", anchor::Center, {0, 0}, size);
  ui::frame(marker, "Border", size, 6, colors::Amber);
  // The tick is centred 14 units in from the corner. Being 36 across, it reaches 4 units past the
  // border on both sides.
  ui::icon(marker, "Tick", ui::Icon::Tick, 36, colors::Amber, {size.x * 0.5f - 14, size.y * 0.5f - 14});
  return marker;
}

engine::Toggle& optionToggle(SceneObject& parent, std::string name, std::string_view caption, ui::Icon icon, Vec2 at,
                             Vec2 position, Vec2 size) {
  SceneObject& o = ui::box(parent, std::move(name), at, position, size);
  ui::paint(o, colors::SlateLight, ui::CardRadius);
  auto& toggle = o.addComponent<engine::Toggle>();
  SceneObject& marker = selectedMarker(o, size);
  ui::icon(o, "Icon", icon, 56, colors::White, {-size.x * 0.5f + 52, 0});
  // The caption's box starts 88 units from the left edge (16 + size.x - 104 measured from the
  // right), which clears the icon, whose right side is at 52 + 28 = 80.
  ui::label(o, "Caption", caption, ui::type::Body, true, anchor::Right, {-16, 0}, {size.x - 104, 40},
            engine::TextAlign::Center);
  auto& follow = o.addComponent<ToggleMarker>();
  follow.toggle = &toggle;
  follow.marker = &marker;
  return toggle;
}

engine::Toggle& switchToggle(SceneObject& object) {
  const Vec2 size{136, 72};
  ui::paint(object, colors::Clear);  // the whole box takes the press
  auto& toggle = object.addComponent<engine::Toggle>();
  ui::shape(object, "Track", anchor::Center, {0, 0}, size, colors::SlateDeep, size.y * 0.5f);
  SceneObject& on = ui::box(object, "On", anchor::Center, {0, 0}, size);
  ui::shape(on, "Fill", anchor::Center, {0, 0}, size, colors::Amber, size.y * 0.5f);
  // The knob is 60 across in a track 72 high, and its centre is 32 from the middle of a 136-wide
  // track, so the gap is 6 units at the top, the bottom and the end.
  ui::circle(on, "Knob", {32, 0}, 60, colors::White);
  SceneObject& off = ui::box(object, "Off", anchor::Center, {0, 0}, size);
  ui::circle(off, "Knob", {-32, 0}, 60, colors::Muted);
  // Two markers watch the same toggle with opposite conditions, so each refresh leaves one of the
  // "On" and "Off" groups showing.
  auto& showOn = object.addComponent<ToggleMarker>();
  showOn.toggle = &toggle;
  showOn.marker = &on;
  auto& showOff = object.addComponent<ToggleMarker>();
  showOff.toggle = &toggle;
  showOff.marker = &off;
  showOff.showWhenOn = false;
  return toggle;
}

SceneObject& modeCard(SceneObject& parent, std::string name, Vec2 position, Vec2 size, ui::Icon icon,
                      std::string_view title, std::string_view line) {
  SceneObject& card = ui::box(parent, std::move(name), anchor::Center, position, size);
  ui::paint(card, colors::Slate, ui::CardRadius);
  ui::icon(card, "Icon", icon, 112, colors::White, {0, size.y * 0.5f - 96});
  ui::label(card, "Name", title, ui::type::Title * 0.75f, true, anchor::Top, {0, -168}, {size.x - 40, 52});
  ui::label(card, "Line", line, ui::type::Body, false, anchor::Top, {0, -222}, {size.x - 40, 36},
            engine::TextAlign::Center, colors::Muted);
  return card;
}

void environmentPreview(SceneObject& parent, int environment, Vec2 size, Vec2 offset) {
  const EnvironmentLook* look = lookOf(environment);
  // An unknown environment number adds nothing, not even an empty box.
  if (!look) return;
  SceneObject& view = ui::box(parent, "Preview", anchor::Center, offset, size);
  ui::paint(view, look->skyTop, 10).raycastTarget = false;
  // The pale band covers the height from 25% to 60%. The hills are painted over its lower part, so
  // it shows just above and between them.
  ui::shape(view, "Horizon", anchor::Bottom, {0, size.y * 0.25f}, {size.x, size.y * 0.35f}, look->skyHorizon);
  ui::circle(view, "Sun", {size.x * 0.28f, size.y * 0.18f}, size.y * 0.24f, {1.0f, 0.93f, 0.7f, 1});
  // Strips are about 1.5 units high, so a 90-unit preview gets 60. The minimum of 16 keeps tiny
  // previews from turning into a few coarse steps.
  const int strips = std::max(16, static_cast<int>(size.y / 1.5f));
  // The environment number shifts the phase of the first wave, which gives each environment its
  // own far ridge; the near ridge has the same shape for all of them.
  const auto far = hillPoints(0.5f, 0.14f, 6.0f, 0.3f + static_cast<float>(environment), 0.05f, 15.0f, 1.0f);
  ui::polygon(view, "HillsFar", size, {0, 0}, far, strips, look->farHills);
  const auto near = hillPoints(0.28f, 0.08f, 4.0f, 2.0f, 0.03f, 11.0f, 0.5f);
  ui::polygon(view, "HillsNear", size, {0, 0}, near, strips, look->nearHills);
}

}  // namespace offroad
