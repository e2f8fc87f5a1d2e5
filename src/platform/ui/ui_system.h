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
//
// Default focus: a screen, card or dialog names its primary control with a DefaultFocus
// component. When it comes up, that control takes key and controller focus (Enter or A
// presses it at once); when it goes, focus returns to the primary control of the one
// that came up before it and is still up. A key or controller press that finds the
// focused control covered (a dialog opened over it, a full-screen ad) moves focus to
// the primary control of what is on top first, so a press never lands behind a card.
//
// A controller player sees that focus first: the first D-pad press or A takes it
// without moving or pressing, as a controller's first press does on any screen, so A
// never acts on a card the player has not looked at yet.
//
// Back: a screen or card names the control that goes back one step with a
// BackControl component. A back press (Escape, a phone's back key, a controller's B or
// Start) presses the one of the newest such screen still up whose control nothing
// covers, and takes the press (Input::takeBackPress) so no other reader acts on it too.
//
// Hover: the interactable control under the mouse pointer is drawn lighter.


#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "platform/scene/engine.h"
#include "platform/ui/widgets.h"

namespace engine {

class Animator;
class BackControl;
class DefaultFocus;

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
  bool hovered = false;   // the mouse pointer rests on this element's control
  int canvasOrder = 0;
};

// What a point on the screen hits.
struct UiHit {
  SceneObject* object = nullptr;   // the topmost element under the point, or null
  Selectable* control = nullptr;   // the control it belongs to (itself or an ancestor), or null
};

class UiSystem : public Subsystem {
 public:
  UiSystem();
  ~UiSystem() override;

  // --- Layout ------------------------------------------------------------------
  // The element's rectangle on the screen (pixels), or an empty rectangle when it is not
  // under an enabled canvas.
  ScreenRect screenRect(Engine& engine, const UiRect& rect) const;
  // Screen pixels per canvas unit for the canvas the element is under (1 when none).
  float unitScale(Engine& engine, const UiRect& rect) const;
  // Fills `out` with the enabled root canvases on active objects in draw order. Reuse
  // `out` across frames: it then does not allocate, and the cost does not grow with
  // unrelated components.
  static void canvasesInDrawOrder(Engine& engine, std::vector<Canvas*>& out);

  // --- Hits and selection -----------------------------------------------------
  UiHit hitTest(Engine& engine, Vec2 screenPixel) const;
  // True when the point hits some element (the game leaves such drags alone).
  bool isOverUi(Engine& engine, Vec2 screenPixel) const { return hitTest(engine, screenPixel).object != nullptr; }
  Selectable* selected() const noexcept { return m_selected.get(); }
  // The interactable control under the pointer, as of its last move; null when none.
  Selectable* hovered() const noexcept { return m_hovered.get(); }
  void setSelected(Selectable* control, bool fromKeyboard = false);
  bool focusFromKeyboard() const noexcept { return m_keyboardFocus && m_selected; }
  // The control a held press began on, or null.
  Selectable* pressed() const noexcept { return m_pressed.get(); }
  // Some key or controller button pressed the focused control this frame; other
  // handlers of the same confirm key leave that press to it.
  bool pressedFromKeys() const noexcept { return m_pressedFromKeys; }

  // --- Drawing ------------------------------------------------------------------
  // Everything visible, in draw order. Rebuilt on each call into a list the system
  // keeps, so a steady frame does not allocate; valid until the next call.
  const std::vector<UiDrawItem>& drawList(Engine& engine) const;

  void onInput(Engine& engine) override;

  // --- Default focus (called by DefaultFocus) -----------------------------------
  void defaultFocusCameUp(DefaultFocus& owner);
  void defaultFocusWent(DefaultFocus& owner);
  // --- Back controls (called by BackControl) --------------------------------------
  void backControlCameUp(BackControl& owner);
  void backControlWent(BackControl& owner);

  struct Node;  // one laid-out element (ui_system.cpp)

 private:
  void handlePointer(Engine& engine);
  void handleKeys(Engine& engine);
  void handlePad(Engine& engine);
  void handleBack(Engine& engine);
  void pressSelected();
  void moveFocus(const std::vector<Node>& nodes, Vec2 direction);
  void cycleFocus(const std::vector<Node>& nodes, bool backwards);
  void updateHover(Engine& engine);
  void applyDefaultFocus();
  // The primary control of the newest default focus still up that a key could reach
  // in `nodes`, or null.
  Selectable* reachableDefault(const std::vector<Node>& nodes) const;
  // Moves focus to what is on top when the focused control cannot be reached; returns
  // the primary control it moved to, or null when focus stayed or went elsewhere.
  Selectable* keepFocusOnTop(const std::vector<Node>& nodes);

  // Rebuilt by every layout, hit test and draw list; kept to avoid allocating each frame.
  const std::vector<Node>& layout(Engine& engine) const;

  Ref<Selectable> m_selected;
  Ref<Selectable> m_hovered;
  Vec2 m_hoverPointer{-1, -1};  // where the pointer was when the hover was last found
  std::vector<Ref<DefaultFocus>> m_defaults;  // up now, in the order they came up
  std::vector<Ref<BackControl>> m_backs;      // likewise
  bool m_focusOffered = false;  // focus sits where a default put it; no pad press took it yet
  bool m_defaultsChanged = false;
  bool m_defaultCameUp = false;  // since the last apply, one came up (not only went)
  Ref<Selectable> m_pressed;
  bool m_keyboardFocus = false;
  bool m_pressedFromKeys = false;
  mutable std::vector<Canvas*> m_canvases;
  mutable std::vector<Node> m_nodes;
  mutable std::vector<UiDrawItem> m_items;
};

// The control that takes focus when this object (a screen, a card, a dialog) comes up.
class DefaultFocus : public Component {
  ENGINE_COMPONENT(DefaultFocus)
 public:
  Ref<Selectable> control;

 protected:
  void onEnabled() noexcept override;
  void onDisabled() noexcept override;
};

// The control a back press presses while this object (a screen, a card) is up.
class BackControl : public Component {
  ENGINE_COMPONENT(BackControl)
 public:
  Ref<Selectable> control;

 protected:
  void onEnabled() noexcept override;
  void onDisabled() noexcept override;
};

// The selected control of the engine's UI system, or null (also without a UI system).
Selectable* selectedElement(Engine& engine);

}  // namespace engine
