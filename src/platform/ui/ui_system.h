#pragma once
// The retained user interface at run time: lays out UiRect trees under canvases, finds
// what a pointer hits, dispatches presses and clicks, moves keyboard focus, keeps the
// selected element and lists what to draw for the renderer.
//
// Layout: a canvas covers the screen; its units are screen pixels divided by one
// factor, the one that keeps the whole 1280x720 design visible (Canvas::scaleFactor).
// Canvases draw in increasing sort order (equal orders in creation order); inside one,
// parents draw before children and later siblings over earlier ones. Hit tests walk
// that order backwards, skipping inactive objects and faded-out (alpha 0) elements.
//
// Pointer: a press on an interactable control selects it, a press that hits nothing
// clears the selection, a press on anything else leaves it; releasing over the control
// the press began on clicks it. Keyboard: Tab / Shift+Tab move focus through the
// interactable controls in draw order; once focus came from the keyboard the arrow keys
// move it by position (Left/Right change a focused slider) and Return or Space press it.
// Game controller: the D-pad or the left stick moves focus the same way, taking it at
// the first press, and A presses what has it (A with nothing focused only takes focus).
// Focus reaches only controls a pointer could reach (nothing covers their centre, so it
// stays inside the topmost dialog) on canvases that are navigable: while only a
// heads-up display is up, nothing takes focus and the controller's buttons stay the
// game's.

#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "platform/scene/engine.h"
#include "platform/ui/widgets.h"

namespace engine {

class Animator;

// A rectangle in screen pixels: origin at the top-left corner, y downwards.
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

// One thing to draw, in draw order.
struct UiDrawItem {
  enum class Kind { Image, Text };
  Kind kind = Kind::Image;
  ScreenRect rect;        // pixels
  Color color{1, 1, 1, 1};  // the widget's colour with tints and alpha applied
  float unitScale = 1;    // screen pixels per canvas unit at this element (scales included)
  const Image* image = nullptr;  // for Kind::Image
  const Text* text = nullptr;    // for Kind::Text
  bool focused = false;   // the keyboard focus sits on this element's control
  int canvasOrder = 0;
};

// What a point on the screen hits.
struct UiHit {
  SceneObject* object = nullptr;   // the topmost element under the point, or null
  Selectable* control = nullptr;   // the control it belongs to (itself or an ancestor), or null
};

class UiSystem : public Subsystem {
 public:
  UiSystem() = default;

  // --- Layout ------------------------------------------------------------------
  // The element's rectangle on the screen (pixels), or an empty rectangle when it is not
  // under an enabled canvas.
  ScreenRect screenRect(Engine& engine, const UiRect& rect) const;
  // Screen pixels per canvas unit for the canvas the element is under (1 when none).
  float unitScale(Engine& engine, const UiRect& rect) const;
  // Enabled root canvases on active objects in draw order.
  static std::vector<Canvas*> canvasesInDrawOrder(World& world);

  // --- Hits and selection -----------------------------------------------------
  UiHit hitTest(Engine& engine, Vec2 screenPixel) const;
  // True when the point hits some element (the game leaves such drags alone).
  bool isOverUi(Engine& engine, Vec2 screenPixel) const { return hitTest(engine, screenPixel).object != nullptr; }
  Selectable* selected() const noexcept { return m_selected.get(); }
  void setSelected(Selectable* control, bool fromKeyboard = false);
  bool focusFromKeyboard() const noexcept { return m_keyboardFocus && m_selected; }
  // The control a held press began on, or null.
  Selectable* pressed() const noexcept { return m_pressed.get(); }
  // Some key or controller button pressed the focused control this frame; other
  // handlers of the same confirm key leave that press to it.
  bool pressedFromKeys() const noexcept { return m_pressedFromKeys; }

  // --- Drawing ------------------------------------------------------------------
  // Everything visible, in draw order (rebuilt on each call).
  std::vector<UiDrawItem> drawList(Engine& engine) const;

  void onInput(Engine& engine) override;

  struct Node;  // one laid-out element (ui_system.cpp)

 private:
  void handlePointer(Engine& engine);
  void handleKeys(Engine& engine);
  void handlePad(Engine& engine);
  void pressSelected();
  void moveFocus(Engine& engine, Vec2 direction);
  void cycleFocus(Engine& engine, bool backwards);

  Ref<Selectable> m_selected;
  Ref<Selectable> m_pressed;
  bool m_keyboardFocus = false;
  bool m_pressedFromKeys = false;
};

// The selected control of the engine's UI system, or null (also without a UI system).
Selectable* selectedElement(Engine& engine);

}  // namespace engine
