#pragma once
// Press and release of a button held down with the pointer (the horn): the press
// action runs in the frame the button is pressed, the release action in the frame the
// pointer lets go of it, wherever the pointer is by then. A click runs neither.

#include <functional>

#include "platform/core/handle.h"
#include "platform/scene/component.h"
#include "platform/ui/widgets.h"

namespace offroad {

class HoldButton : public engine::Component {
  ENGINE_COMPONENT(HoldButton)
 public:
  engine::Ref<engine::Selectable> control;  // the held control; its own object's when empty
  std::function<void()> onPress;
  std::function<void()> onRelease;

  bool held() const noexcept { return m_held; }

 protected:
  void onCreated() noexcept override;
  void onUpdate() noexcept override;
  // A button hidden while held (the level ended, a menu opened) lets go at once.
  void onDisabled() noexcept override;

 private:
  void setHeld(bool held);
  bool m_held = false;
};

}  // namespace offroad
