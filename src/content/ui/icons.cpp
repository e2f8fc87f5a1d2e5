/*
 * Draws the interface's icons from rounded boxes, circles, polygons and text instead of image
 * files. icon() makes a square box, draw() finds the matching function in the Icons table, and
 * that function adds its parts to the box. Positions and sizes are shares of the icon's side,
 * measured from its centre with y upwards, so an icon scales as a whole. Later parts cover earlier
 * ones, so the order of calls matters, and a hole is a part painted in the background colour
 * rather than a real opening.
 */
#include "content/ui/icons.h"

#include <cmath>
#include <utility>
#include <vector>

#include "content/ui/menu_widgets.h"
#include "platform/scene/scene_object.h"

namespace offroad::ui {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;

namespace {

// The colour of the holes cut into an icon: the round buttons' fill, which most icons
// sit on.
const Color Hole = colors::SlateLight;
// Fixed colours for parts that must keep their hue whatever colour the caller passes.
const Color RainBlue{0.45f, 0.7f, 1.0f, 1.0f};
const Color Sand{0.86f, 0.68f, 0.42f, 1.0f};
const Color LampBlue{0.25f, 0.5f, 1, 1};

// [Section] Parts

// A filled part of an icon: offset and size as shares of the icon's size.
engine::Image& part(SceneObject& icon, const char* name, float size, Vec2 offset, Vec2 extent, Color color,
                    float radiusShare = 0) {
  // Turns shares into units. At size 40, an offset of {-0.2, 0.18} becomes {-8, 7.2} and an extent
  // of {0.12, 0.36} becomes 4.8 by 14.4; the corner radius scales the same way.
  return shape(icon, name, anchor::Center, offset * size, extent * size, color, radiusShare * size);
}

// Takes a diameter, not a radius: 0.5 at size 40 gives a circle 20 across.
engine::Image& dot(SceneObject& icon, const char* name, float size, Vec2 offset, float diameter, Color color) {
  return circle(icon, name, offset * size, diameter * size, color);
}

// Points of a regular star with `tips` points, the first pointing up.
std::vector<Vec2> starPoints(int tips, float outer, float inner) {
  std::vector<Vec2> pts;
  // Tips and notches alternate, so there are twice as many points as tips. Five tips give ten
  // points 36 degrees apart, starting at 90 degrees: even ones lie on the outer radius, odd ones
  // on the inner.
  for (int k = 0; k < tips * 2; ++k) {
    const float r = (k % 2) ? inner : outer;
    const float a = engine::Pi * 0.5f + engine::Pi * static_cast<float>(k) / static_cast<float>(tips);
    pts.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return pts;
}

// Outline of a gear wheel, four points to a tooth, in order around the circle.
std::vector<Vec2> gearPoints(int teeth, float outer, float root) {
  std::vector<Vec2> pts;
  const float step = 2 * engine::Pi / static_cast<float>(teeth);
  for (int k = 0; k < teeth; ++k) {
    const float a = step * static_cast<float>(k);
    // The angles are shares of one tooth's step. With 8 teeth the step is 45 degrees: the tip
    // spans 8.55 degrees either side of the tooth's middle and the foot 13.5, which gives sloping
    // flanks.
    for (auto [da, r] : {std::pair{-0.3f, root}, {-0.19f, outer}, {0.19f, outer}, {0.3f, root}})
      pts.push_back({r * std::cos(a + da * step), r * std::sin(a + da * step)});
  }
  return pts;
}

// `scale` changes only the letter size; the box stays as large as the icon, so the text remains
// centred.
engine::Text& glyph(SceneObject& icon, std::string_view text, float size, Color color, float scale = 1.0f) {
  return label(icon, "Glyph", text, size * scale, true, anchor::Center, {0, 0}, {size, size},
               engine::TextAlign::Center, color);
}

// Enough bars for a smooth edge at the icon's size.
int strips(float s, float per) { return static_cast<int>(s / per); }

// [Section] Icons
// Each draws into the icon's box `o` of side `s`; `c` is the caller's colour.

void padlock(SceneObject& o, float s, Color c) {
  // The side bars reach down to 0 while the body's top is at 0.1, so they overlap and no gap
  // shows. The top bar spans 0.26 either side, which is exactly the bars' outer edges.
  part(o, "ShackleLeft", s, {-0.2f, 0.18f}, {0.12f, 0.36f}, c, 0.04f);
  part(o, "ShackleRight", s, {0.2f, 0.18f}, {0.12f, 0.36f}, c, 0.04f);
  part(o, "ShackleTop", s, {0, 0.34f}, {0.52f, 0.12f}, c, 0.06f);
  part(o, "Body", s, {0, -0.16f}, {0.72f, 0.52f}, c, 0.1f);
  dot(o, "Keyhole", s, {0, -0.12f}, 0.14f, colors::SlateDeep);
  part(o, "KeySlot", s, {0, -0.22f}, {0.06f, 0.14f}, colors::SlateDeep);
}

// Ignores the caller's colour. Each disc covers the middle of the one before, which leaves the
// dark ring visible between radius 0.28 and 0.36.
void coin(SceneObject& o, float s, Color) {
  dot(o, "Rim", s, {0, 0}, 1.0f, colors::Amber);
  dot(o, "Ring", s, {0, 0}, 0.72f, colors::AmberDark);
  dot(o, "Face", s, {0, 0}, 0.56f, colors::Amber);
}

void gear(SceneObject& o, float s, Color c) {
  const auto pts = gearPoints(8, 0.5f, 0.36f);
  // One strip for every 2 units of size, rounded down: 20 strips at size 40. The diagonal shapes
  // with a divisor of 1.5 get 26.
  polygon(o, "Teeth", {s, s}, {0, 0}, pts, strips(s, 2), c);
  // Its radius of 0.37 just covers the outline's foot at 0.36, so the rim between the teeth looks
  // round.
  dot(o, "Wheel", s, {0, 0}, 0.74f, c);
  dot(o, "Hole", s, {0, 0}, 0.3f, Hole);
}

void grid(SceneObject& o, float s, Color c) {
  for (int i = 0; i < 4; ++i) {
    // The remainder picks the column and the quotient the row: tile 0 is bottom left, tile 3 top
    // right. Tiles of 0.4 centred at 0.24 leave 0.08 between them.
    const Vec2 at{(i % 2) ? 0.24f : -0.24f, (i / 2) ? 0.24f : -0.24f};
    part(o, "Tile", s, at, {0.4f, 0.4f}, c, 0.1f);
  }
}

void star(SceneObject& o, float s, Color) {
  const auto pts = starPoints(5, 0.5f, 0.21f);
  // A five-pointed star reaches 0.5 up but only about 0.4 down, so it is lowered a little to look
  // centred. The polygon's offset is in units, hence the factor `s`.
  polygon(o, "Star", {s, s}, {0, -0.03f * s}, pts, strips(s, 2), colors::Amber);
}

void document(SceneObject& o, float s, Color c) {
  part(o, "Sheet", s, {0, 0}, {0.66f, 0.88f}, c, 0.08f);
  for (int i = 0; i < 3; ++i) part(o, "Line", s, {0, 0.22f - 0.2f * i}, {0.4f, 0.07f}, Hole, 0.03f);
}

void noAds(SceneObject& o, float s, Color c) {
  part(o, "Frame", s, {0, 0}, {0.92f, 0.62f}, c, 0.12f);
  // Smaller than the frame by 0.06 on each side, which leaves an even outline.
  part(o, "Inside", s, {0, 0}, {0.8f, 0.5f}, Hole, 0.08f);
  glyph(o, "AD", s, c, 0.38f);
  // Comes last so that it crosses the letters.
  part(o, "Strike", s, {0, 0}, {1.0f, 0.08f}, colors::Failure, 0.04f);
}

void power(SceneObject& o, float s, Color c) {
  dot(o, "Ring", s, {0, -0.04f}, 0.8f, c);
  dot(o, "Inside", s, {0, -0.04f}, 0.56f, Hole);
  // Wipes out the top of the ring. The stem has to follow it, or its upper part would be wiped out
  // too.
  part(o, "Gap", s, {0, 0.3f}, {0.3f, 0.3f}, Hole);
  part(o, "Stem", s, {0, 0.22f}, {0.12f, 0.44f}, c, 0.05f);
}

void back(SceneObject& o, float s, Color c) {
  // Runs down the outer edge and back up the inner one. The next icon uses the same points with x
  // negated, so change both together.
  const Vec2 chevron[] = {{0.12f, 0.36f}, {-0.2f, 0.0f}, {0.12f, -0.36f}, {0.24f, -0.26f}, {0.02f, 0.0f}, {0.24f, 0.26f}};
  polygon(o, "Chevron", {s, s}, {0, 0}, chevron, strips(s, 2), c);
}

void next(SceneObject& o, float s, Color c) {
  const Vec2 chevron[] = {{-0.12f, 0.36f}, {0.2f, 0.0f}, {-0.12f, -0.36f}, {-0.24f, -0.26f}, {-0.02f, 0.0f}, {-0.24f, 0.26f}};
  polygon(o, "Chevron", {s, s}, {0, 0}, chevron, strips(s, 2), c);
}

void flag(SceneObject& o, float s, Color c) {
  part(o, "Pole", s, {-0.3f, 0}, {0.08f, 0.92f}, c, 0.03f);
  part(o, "Cloth", s, {0.0f, 0.22f}, {0.54f, 0.4f}, colors::Amber, 0.04f);
  part(o, "Check", s, {-0.07f, 0.32f}, {0.13f, 0.1f}, colors::SlateDeep);
  part(o, "Check", s, {0.2f, 0.32f}, {0.13f, 0.1f}, colors::SlateDeep);
  // Midway between the two upper squares, (-0.07 + 0.2) / 2 = 0.065, for the chequered look.
  part(o, "Check", s, {0.065f, 0.12f}, {0.13f, 0.1f}, colors::SlateDeep);
}

void wheel(SceneObject& o, float s, Color c) {
  dot(o, "Rim", s, {0, 0}, 1.0f, c);
  dot(o, "Inside", s, {0, 0}, 0.74f, Hole);
  // Slightly wider than the opening (0.8 against 0.74), so the bar's ends merge into the rim.
  part(o, "Spokes", s, {0, 0.02f}, {0.8f, 0.1f}, c, 0.04f);
  part(o, "LowerSpoke", s, {0, -0.18f}, {0.1f, 0.38f}, c, 0.04f);
  dot(o, "Hub", s, {0, 0}, 0.26f, c);
}

void arrows(SceneObject& o, float s, Color c) {
  part(o, "LeftKey", s, {-0.26f, 0}, {0.44f, 0.6f}, c, 0.1f);
  part(o, "RightKey", s, {0.26f, 0}, {0.44f, 0.6f}, c, 0.1f);
  // label takes units, not shares, so its numbers are multiplied by `s` here.
  label(o, "LeftMark", "<", s * 0.44f, true, anchor::Center, {-0.26f * s, 0}, {0.44f * s, 0.6f * s},
        engine::TextAlign::Center, Hole);
  label(o, "RightMark", ">", s * 0.44f, true, anchor::Center, {0.26f * s, 0}, {0.44f * s, 0.6f * s},
        engine::TextAlign::Center, Hole);
}

void sun(SceneObject& o, float s, Color) {
  part(o, "RaysAcross", s, {0, 0}, {1.0f, 0.1f}, colors::Amber, 0.05f);
  part(o, "RaysUp", s, {0, 0}, {0.1f, 1.0f}, colors::Amber, 0.05f);
  // Cuts the crossing bars back, so that rays show only beyond radius 0.36 and stay clear of the
  // disc, which ends at 0.28.
  dot(o, "Halo", s, {0, 0}, 0.72f, Hole);
  dot(o, "Disc", s, {0, 0}, 0.56f, colors::Amber);
}

void rain(SceneObject& o, float s, Color c) {
  dot(o, "PuffLeft", s, {-0.18f, 0.14f}, 0.42f, c);
  dot(o, "PuffRight", s, {0.12f, 0.2f}, 0.54f, c);
  part(o, "Base", s, {-0.02f, 0.04f}, {0.8f, 0.26f}, c, 0.13f);
  // Drops at -0.24, -0.02 and 0.2, centred under the cloud's base at -0.02.
  for (int i = 0; i < 3; ++i) part(o, "Drop", s, {-0.24f + 0.22f * i, -0.3f}, {0.07f, 0.22f}, RainBlue, 0.035f);
}

void dust(SceneObject& o, float s, Color) {
  // The bars are shifted left and right in turn; the caller's colour is not used.
  part(o, "Gust", s, {-0.06f, 0.26f}, {0.76f, 0.1f}, Sand, 0.05f);
  part(o, "Gust", s, {0.08f, 0.06f}, {0.84f, 0.1f}, Sand, 0.05f);
  part(o, "Gust", s, {-0.1f, -0.14f}, {0.68f, 0.1f}, Sand, 0.05f);
  part(o, "Gust", s, {0.1f, -0.34f}, {0.52f, 0.1f}, Sand, 0.05f);
}

void speaker(SceneObject& o, float s, Color c) {
  part(o, "Box", s, {-0.3f, 0}, {0.2f, 0.32f}, c, 0.03f);
  part(o, "Cone", s, {-0.12f, 0}, {0.2f, 0.66f}, c, 0.05f);
  part(o, "WaveNear", s, {0.14f, 0}, {0.08f, 0.36f}, c, 0.04f);
  part(o, "WaveFar", s, {0.32f, 0}, {0.08f, 0.62f}, c, 0.04f);
}

void tick(SceneObject& o, float s, Color) {
  dot(o, "Badge", s, {0, 0}, 1.0f, colors::Amber);
  const Vec2 check[] = {{-0.3f, 0.02f}, {-0.1f, -0.22f}, {0.3f, 0.2f}, {0.21f, 0.29f}, {-0.1f, -0.04f}, {-0.21f, 0.11f}};
  polygon(o, "Check", {s, s}, {0, 0}, check, strips(s, 1.5f), colors::SlateDeep);
}

void film(SceneObject& o, float s, Color c) {
  part(o, "Strip", s, {0, 0}, {0.96f, 0.7f}, c, 0.08f);
  for (int i = 0; i < 5; ++i) {
    // Five holes from -0.36 to 0.36, in a row along the top edge and another along the bottom.
    const float x = -0.36f + 0.18f * static_cast<float>(i);
    part(o, "Hole", s, {x, 0.26f}, {0.09f, 0.08f}, Hole, 0.02f);
    part(o, "Hole", s, {x, -0.26f}, {0.09f, 0.08f}, Hole, 0.02f);
  }
  const Vec2 play[] = {{-0.1f, 0.14f}, {0.16f, 0.0f}, {-0.1f, -0.14f}};
  polygon(o, "Play", {s, s}, {0.02f * s, 0}, play, strips(s, 2), colors::Amber);
}

void warning(SceneObject& o, float s, Color) {
  const Vec2 triangle[] = {{0, 0.44f}, {0.5f, -0.4f}, {-0.5f, -0.4f}};
  polygon(o, "Triangle", {s, s}, {0, 0}, triangle, strips(s, 1.5f), colors::Amber);
  part(o, "Bar", s, {0, 0.02f}, {0.1f, 0.38f}, colors::SlateDeep, 0.04f);
  dot(o, "Dot", s, {0, -0.26f}, 0.12f, colors::SlateDeep);
}

void siren(SceneObject& o, float s, Color c) {
  part(o, "Base", s, {0, -0.3f}, {0.9f, 0.16f}, c, 0.05f);
  // The lamps reach 0.01 below the base's upper edge, so no seam shows, and a gap of 0.02
  // separates them.
  part(o, "LampRed", s, {-0.2f, 0.02f}, {0.38f, 0.5f}, colors::Failure, 0.16f);
  part(o, "LampBlue", s, {0.2f, 0.02f}, {0.38f, 0.5f}, LampBlue, 0.16f);
}

void mirror(SceneObject& o, float s, Color c) {
  part(o, "Frame", s, {0, 0.08f}, {0.96f, 0.5f}, c, 0.14f);
  part(o, "Glass", s, {0, 0.08f}, {0.78f, 0.34f}, colors::SlateDeep, 0.08f);
  part(o, "Stem", s, {0, -0.3f}, {0.12f, 0.3f}, c, 0.04f);
}

void reset(SceneObject& o, float s, Color c) {
  // The arrow is text, spelled as UTF-8 bytes, so the label's font must contain that character.
  glyph(o, "\xE2\x86\x91", s, c);  // U+2191
}

void alert(SceneObject& o, float s, Color c) {
  // Paints the icon's own box rather than adding a part; a radius of half the side makes it a
  // circle.
  paint(o, c, s * 0.5f).raycastTarget = false;
  label(o, "Mark", "!", s * 0.7f, true, anchor::Center, {0, 0}, {s, s});
}

// [Section] Table

struct IconEntry {
  // The table holds plain function pointers, so a drawing function takes a colour even when it
  // ignores it.
  Icon which;
  void (*draw)(SceneObject&, float, Color);
};

// Looked up by value, so the order of rows is free. A new Icon needs a row here, or its box stays
// empty.
constexpr IconEntry Icons[] = {
    {Icon::Padlock, padlock}, {Icon::Coin, coin},       {Icon::Gear, gear},       {Icon::Grid, grid},
    {Icon::Star, star},       {Icon::Document, document}, {Icon::NoAds, noAds},   {Icon::Power, power},
    {Icon::Back, back},       {Icon::Flag, flag},       {Icon::Wheel, wheel},     {Icon::Arrows, arrows},
    {Icon::Sun, sun},         {Icon::Rain, rain},       {Icon::Dust, dust},       {Icon::Speaker, speaker},
    {Icon::Tick, tick},       {Icon::Next, next},       {Icon::Film, film},       {Icon::Warning, warning},
    {Icon::Siren, siren},     {Icon::Mirror, mirror},   {Icon::Reset, reset},     {Icon::Alert, alert},
};

// Stops at the first matching row; an icon without a row draws nothing and raises no error.
void draw(SceneObject& o, Icon which, float s, Color c) {
  for (const IconEntry& entry : Icons)
    if (entry.which == which) return entry.draw(o, s, c);
}

}  // namespace

// Shorthand that centres the icon in its parent; the work is done by the overload with an anchor.
SceneObject& icon(SceneObject& parent, std::string name, Icon which, float size, Color color, Vec2 offset) {
  return icon(parent, std::move(name), which, size, color, anchor::Center, offset);
}

SceneObject& icon(SceneObject& parent, std::string name, Icon which, float size, Color color, Vec2 at,
                  Vec2 position) {
  // The parts become children of this box, so moving or hiding the returned object affects the
  // whole icon.
  SceneObject& o = box(parent, std::move(name), at, position, {size, size});
  draw(o, which, size, color);
  return o;
}

}  // namespace offroad::ui
