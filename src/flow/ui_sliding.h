#pragma once
// Slides a user-interface panel in from outside the screen every time it is enabled,
// easing toward its rest position by the same share of the remaining distance each
// frame; `closeWindow` sends vertical panels up and out.
//
// Off-screen offsets are the screen's size converted to canvas units through the
// panel's canvas scale factor, so the panel starts just outside whatever the screen is.

#include <cstdint>

#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace engine {
class UiRect;
}

namespace offroad {

enum class SlideType : int32_t {
  FromBottom = 0,
  FromTop = 1,
  FromLeft = 2,
  FromRight = 3,
};

class UISliding : public engine::Component {
  ENGINE_COMPONENT(UISliding)
 public:
  SlideType slideType = SlideType::FromBottom;
  engine::Ref<engine::UiRect> rectObject;  // the panel's own rectangle
  engine::Vec2 anchoredPosition{0, 0};     // target of the slide (rest, until closeWindow)
  engine::Vec2 startingPosition{0, 0};     // where the panel is during the slide
  float smooth = 0;                        // share blend of each frame; 0..1 is meaningful
  engine::Vec2 tempPosition{0, 0};         // not used

  void OpenWindow();
  void closeWindow();

  // The screen's size in the panel's canvas units.
  engine::Vec2 screenSizeInCanvasUnits() const;

 protected:
  void onCreated() noexcept override;
  void onEnabled() noexcept override;
  void onUpdate() noexcept override;
};

}  // namespace offroad
