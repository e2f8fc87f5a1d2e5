/*
 * Slides a panel from an off-screen point to its rest position. Creation records the rest position
 * as both start and target, enabling shifts the start off screen, and each update blends it back
 * toward the target. Creation must therefore come before the first enabling.
 */
#include "flow/ui_sliding.h"

#include <algorithm>

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/widgets.h"

namespace offroad {

void UISliding::onCreated() noexcept {
  rectObject = object().getComponent<engine::UiRect>();
  if (!rectObject) {
    engine().log().error("UISliding: " + object().name() + " has no UiRect");
    return;
  }
  startingPosition = rectObject.get()->anchoredPosition;
  anchoredPosition = rectObject.get()->anchoredPosition;
}

void UISliding::onEnabled() noexcept { OpenWindow(); }

engine::Vec2 UISliding::screenSizeInCanvasUnits() const {
  const auto& app = engine().app();
  engine::Vec2 size{static_cast<float>(app.screenWidth()), static_cast<float>(app.screenHeight())};
  if (const auto* canvas = object().getComponentInParent<engine::Canvas>()) {
    const float factor = canvas->scaleFactor(app.screenWidth(), app.screenHeight());
    // A factor of 2 turns a 1920 pixel width into 960 units. Without a canvas, or with a factor of
    // 0 or less, the size stays in pixels, which also avoids dividing by zero.
    if (factor > 0) size /= factor;
  }
  return size;
}

// Only the slide's own axis moves. With a screen height of 1080 and a start at y 100, FromTop
// gives 1180 and FromBottom gives -1180.
void UISliding::OpenWindow() {
  const engine::Vec2 screen = screenSizeInCanvasUnits();
  switch (slideType) {
    case SlideType::FromBottom: startingPosition.y = -screen.y - startingPosition.y; break;
    case SlideType::FromTop: startingPosition.y = startingPosition.y + screen.y; break;
    case SlideType::FromLeft: startingPosition.x = -screen.x - startingPosition.x; break;
    case SlideType::FromRight: startingPosition.x = startingPosition.x + screen.x; break;
  }
  if (rectObject) rectObject.get()->anchoredPosition = startingPosition;
}

void UISliding::onUpdate() noexcept {
  const float t = std::clamp(smooth, 0.0f, 1.0f);
  // Smoothstep of the clamped share: 0.5 stays 0.5, but 0.1 becomes 0.028, so a panel 1000 units
  // away has 972 left after one frame. At 0 the panel never moves, and at 1 it arrives in one
  // frame. The blend is per frame, so the speed follows the frame rate.
  const float k = t * t * (3.0f - 2.0f * t);
  switch (slideType) {
    case SlideType::FromLeft:
    case SlideType::FromRight: startingPosition.x = k * anchoredPosition.x + (1 - k) * startingPosition.x; break;
    case SlideType::FromBottom:
    case SlideType::FromTop: startingPosition.y = k * anchoredPosition.y + (1 - k) * startingPosition.y; break;
  }
  if (rectObject) rectObject.get()->anchoredPosition = startingPosition;
}

// Only the target changes, for example to 1350 on a height of 1080; onUpdate then eases vertical
// panels there.
void UISliding::closeWindow() { anchoredPosition.y = screenSizeInCanvasUnits().y * 1.25f; }

}  // namespace offroad
