#pragma once
// Turns its object slowly about the world's up axis, in game time: the garage's
// platform with the vehicle on show.

#include "platform/scene/component.h"

namespace offroad {

class Turntable : public engine::Component {
  ENGINE_COMPONENT(Turntable)
 public:
  float degreesPerSec = 6;

 protected:
  void onUpdate() noexcept override;
};

}  // namespace offroad
