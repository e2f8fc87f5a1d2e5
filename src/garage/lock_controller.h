#pragma once
// The colour menu of the garage: shows the lock badges of the colour buttons, and opens
// the purchase menu when a locked colour is chosen.

#include <vector>

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace offroad {

class LockController : public engine::Component {
  ENGINE_COMPONENT(LockController)
 public:
  bool isColourLocked = true;
  engine::Ref<engine::SceneObject> Menu;
  std::vector<engine::Ref<engine::SceneObject>> colours;

  // Shows the badge (child 0) of every colour button.
  void colourCheck() noexcept;
  // Opens the menu while the colour is locked.
  void selectColour() noexcept;
};

}  // namespace offroad
