#pragma once
// Retained user-interface widgets as components: rectangles anchored in a canvas,
// images, texts, buttons, toggles and sliders. This file holds their data and
// behaviour; layout, hit testing and drawing live in the UI system and renderer.
//
// Canvas units: a 1280x720 design resolution, x to the right and y upwards.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace engine {

using Color = Vec4;  // r, g, b, a in 0..1
class Texture;

// Rectangle of an element inside its parent's rectangle.
class UiRect : public Component {
  ENGINE_COMPONENT(UiRect)
 public:
  Vec2 anchorMin{0.5f, 0.5f};       // fraction of the parent rectangle (0,0 bottom-left)
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};           // fraction of this rectangle placed at the anchor
  Vec2 anchoredPosition{0, 0};      // canvas units from the anchor to the pivot
  Vec2 sizeDelta{100, 100};         // size beyond the anchors' span, in canvas units

  // Animation layer (animators and press feedback write these, layout reads them):
  Vec2 animatedOffset{0, 0};        // canvas units added to anchoredPosition
  Vec2 scale{1, 1};                 // about the pivot; applies to the children too
  float alpha = 1;                  // multiplies this element and its children; 0 also stops hits
};

// Root of a user-interface tree; draws over the 3D picture in increasing sortOrder.
class Canvas : public Component {
  ENGINE_COMPONENT(Canvas)
 public:
  int sortOrder = 0;
  Vec2 referenceResolution{1280, 720};
  // False for a heads-up display over play: its controls answer the pointer and their
  // own shortcuts but never take key or controller focus, so a driving press (a
  // controller's A is the handbrake) cannot land on one of them.
  bool navigable = true;
  // Screen pixels per canvas unit: the factor that keeps the whole design visible.
  float scaleFactor(int screenWidth, int screenHeight) const;

 protected:
  // Keep the engine's set of enabled canvases (what the UI lays out) up to date.
  void onEnabled() noexcept override;
  void onDisabled() noexcept override;
  void onRemoved() noexcept override;
};

enum class FillMethod {
  Horizontal,  // fills from the left
  Vertical,    // fills from the bottom
  Radial360,   // fills clockwise from the top
};

class Image : public Component {
  ENGINE_COMPONENT(Image)
 public:
  Color color{1, 1, 1, 1};
  std::string sprite;         // name of a generated sprite; empty draws a plain rectangle
  FillMethod fillMethod = FillMethod::Horizontal;
  bool filled = false;        // draws only fillAmount of itself when true
  float cornerRadius = 0;     // canvas units
  bool raycastTarget = true;  // takes pointer hits
  // Drawn instead of the sprite when set (a generated texture, a camera's render texture).
  Ref<Texture> texture;
  // Plain rectangles only: when set, the colour and its alpha run from `color` at the
  // top to `gradientColor` at the bottom (skies, dimmed backdrops, shades that fade out).
  bool gradient = false;
  Color gradientColor{0, 0, 0, 1};
  Color outlineColor{0, 0, 0, 0};  // border inside the edge, drawn when outlineWidth > 0
  float outlineWidth = 0;          // canvas units

  float fillAmount() const noexcept { return m_fill; }
  // Kept within 0..1 and read back exactly as stored.
  void setFillAmount(float v) noexcept { m_fill = v < 0 ? 0 : (v > 1 ? 1 : v); }

 private:
  float m_fill = 1;
};

enum class TextAlign { Left, Center, Right };

class Text : public Component {
  ENGINE_COMPONENT(Text)
 public:
  std::string text;
  float fontSize = 24;  // canvas units
  bool bold = false;
  Color color{1, 1, 1, 1};
  TextAlign alignment = TextAlign::Center;
  bool raycastTarget = false;  // labels let hits through to what is behind them
};

// A control that can be interactable and selected.
class Selectable : public Component {
 public:
  bool interactable = true;
  // Tinted by disabledTint while the control cannot interact; null: the Image on its object.
  Ref<Image> targetGraphic;
  Color disabledTint{0.6f, 0.64f, 0.68f, 0.8f};
  // Interactable, enabled and on an object active in the tree.
  bool canInteract() const noexcept { return interactable && isActiveAndEnabled(); }
  // What a pointer press and release over it does; false when it cannot interact.
  virtual bool press() = 0;
};

class Button : public Selectable {
  ENGINE_COMPONENT(Button)
 public:
  void addOnClick(std::function<void()> handler) { m_onClick.push_back(std::move(handler)); }
  size_t clickHandlerCount() const noexcept { return m_onClick.size(); }
  // Runs the click handlers when the button can interact.
  bool press() override;

 private:
  std::vector<std::function<void()>> m_onClick;
};

class Toggle : public Selectable {
  ENGINE_COMPONENT(Toggle)
 public:
  bool isOn() const noexcept { return m_on; }
  // Runs the change handlers when the value changes, whoever changed it.
  void setIsOn(bool on);
  // Sets the value without running handlers (scene set-up).
  void setIsOnWithoutNotify(bool on) noexcept { m_on = on; }
  void addOnValueChanged(std::function<void(bool)> handler) { m_onChanged.push_back(std::move(handler)); }
  // A press flips the value.
  bool press() override;
  // Drawn only while the toggle is on (a tick, a marker).
  Ref<Image> checkmark;

 private:
  bool m_on = false;
  std::vector<std::function<void(bool)>> m_onChanged;
};

class Slider : public Selectable {
  ENGINE_COMPONENT(Slider)
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  float value() const noexcept { return m_value; }
  // Clamped to the range; handlers run only when the value changes.
  void setValue(float v);
  void setValueWithoutNotify(float v) noexcept { m_value = v; }
  void addOnValueChanged(std::function<void(float)> handler) { m_onChanged.push_back(std::move(handler)); }
  bool press() override { return canInteract(); }
  // Value as a fraction of the range, 0..1.
  float normalizedValue() const noexcept;
  // Laid out from the value each frame: the fill spans 0..value, the handle sits at value.
  Ref<UiRect> fillRect;
  Ref<UiRect> handleRect;

 private:
  float m_value = 0;
  std::vector<std::function<void(float)>> m_onChanged;
};

}  // namespace engine
