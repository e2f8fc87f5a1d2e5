#pragma once
// Immediate-mode GUI for debug panels, called from components' onGui(). Coordinates are
// screen pixels from the top-left corner, y downwards. Elements take an explicit
// rectangle or the next place of an automatic vertical layout, which starts again at the
// top-left corner (or the open area) in every GUI pass.
//
// A renderer that can draw installs a GuiBackend; without one (null backend, tests)
// every call is a safe no-op: labels draw nothing, toggles return the state they were
// given and scroll bars the value they were given, while the layout still advances.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/math.h"

namespace engine {

class Engine;
using Color = Vec4;

enum class GuiAlign {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

struct GuiStyle {
  float fontSize = 14;  // pixels
  GuiAlign alignment = GuiAlign::UpperLeft;
  Color textColor{1, 1, 1, 1};
  bool bold = false;
};

struct GuiRect {
  float x = 0, y = 0, width = 0, height = 0;
};

// Drawing and interaction of the GUI elements (the GL renderer implements it).
class GuiBackend {
 public:
  virtual ~GuiBackend() = default;
  virtual void label(const GuiRect& rect, std::string_view text, const GuiStyle& style) = 0;
  virtual bool toggle(const GuiRect& rect, bool value, std::string_view text, const GuiStyle& style) = 0;
  // The thumb covers [value, value + thumbSize] of the track from left to right.
  virtual float horizontalScrollbar(const GuiRect& rect, float value, float thumbSize, float left, float right) = 0;
};

class Gui {
 public:
  static constexpr float Spacing = 4;         // pixels between auto-layout elements
  static constexpr float ToggleHeight = 20;
  static constexpr float ScrollbarHeight = 16;

  explicit Gui(Engine& engine) : m_engine(engine) {}

  void label(const GuiRect& rect, std::string_view text, const GuiStyle& style = {});
  // Auto layout: a line as tall as the style's font needs, as wide as the area.
  void label(std::string_view text, const GuiStyle& style = {});
  // Returns the new state (the given one unless the user flipped it).
  bool toggle(const GuiRect& rect, bool value, std::string_view text, const GuiStyle& style = {});
  bool toggle(bool value, std::string_view text, const GuiStyle& style = {});
  // Returns the new value (the given one unless the user dragged the thumb).
  float horizontalScrollbar(const GuiRect& rect, float value, float thumbSize, float left, float right);
  float horizontalScrollbar(float value, float thumbSize, float left, float right, float width);

  // Auto-layout elements inside `area` until endArea().
  void beginArea(const GuiRect& area);
  void endArea();

  // The places auto-layout elements took in the current pass, in order.
  const std::vector<GuiRect>& layoutRects() const noexcept { return m_placed; }
  // Height of an auto-layout label of this style.
  static float labelHeight(const GuiStyle& style);

  void setBackend(GuiBackend* backend) noexcept { m_backend = backend; }
  GuiBackend* backend() const noexcept { return m_backend; }

 private:
  void startPassIfNew();
  GuiRect take(float height, float width);

  Engine& m_engine;
  GuiBackend* m_backend = nullptr;
  uint64_t m_frame = UINT64_MAX;
  GuiRect m_area{0, 0, 0, 0};
  bool m_inArea = false;
  float m_cursorY = 0;
  std::vector<GuiRect> m_placed;
};

// The engine's GUI (made on first use).
Gui& gui(Engine& engine);

}  // namespace engine
