#pragma once
// Keeps the level on screen when every camera that draws to the screen is switched off
// (the end screens hide the driving camera): it follows the last screen camera it saw
// and, once none is left, draws the same view frozen behind the screens.

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class Camera;
}

namespace offroad {

class StillViewCamera : public engine::Component {
  ENGINE_COMPONENT(StillViewCamera)
 public:
  // True while it draws in place of the others.
  bool standingIn() const noexcept { return m_standingIn; }

 protected:
  void onCreated() noexcept override;
  void onLateUpdate() noexcept override;

 private:
  engine::Ref<engine::Camera> m_own;
  bool m_standingIn = false;
};

}  // namespace offroad
