#pragma once
// The failure screen's reason line: when the screen is shown it says what ended the
// run (the countdown, the water, the rocks, an animal), as the level controller noted
// it.

#include <string>
#include <string_view>

#include "platform/core/handle.h"
#include "platform/scene/component.h"
#include "platform/ui/widgets.h"

namespace offroad {

// What failed a level run.
enum class FailureCause {
  Unknown,  // a failure nobody named (a scene's own event)
  Time,     // the countdown ran out
  Water,    // the vehicle drove into a ground volume (water, a ravine)
  Rock,     // the vehicle hit solid ground that fails on impact
  Animal,   // the vehicle hit an animal
};

// The line the failure screen shows for `cause`.
std::string_view failureText(FailureCause cause) noexcept;

class FailureReason : public engine::Component {
  ENGINE_COMPONENT(FailureReason)
 public:
  engine::Ref<engine::Text> reason;

 protected:
  void onEnabled() noexcept override;
};

}  // namespace offroad
