#pragma once
// Stand-in controller of a screen that is not built yet: hides the persistent loading
// screen at its first frame, as the real screens do.

#include "platform/scene/component.h"

namespace offroad {

class PlaceholderScreen : public engine::Component {
  ENGINE_COMPONENT(PlaceholderScreen)
 protected:
  void onFirstFrame() noexcept override;
};

}  // namespace offroad
