#pragma once
// The failure screen's reason line: when the screen is shown it says whether the
// countdown ran out or the vehicle met a hazard.

#include <string>

#include "platform/core/handle.h"
#include "platform/scene/component.h"
#include "platform/ui/widgets.h"

namespace offroad {

class FailureReason : public engine::Component {
  ENGINE_COMPONENT(FailureReason)
 public:
  inline static const std::string OutOfTime = "Time ran out before the finish.";
  inline static const std::string Wrecked = "The vehicle did not make it.";

  engine::Ref<engine::Text> reason;

 protected:
  void onEnabled() noexcept override;
};

}  // namespace offroad
