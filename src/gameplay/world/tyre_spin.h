#pragma once
// Turns its object about its own axes at a steady rate of game time, late in every
// frame: (x, y, z) weigh the axes and `speed` is degrees per second.

#include "platform/scene/component.h"

namespace offroad {

class TyreSpin : public engine::Component {
  ENGINE_COMPONENT(TyreSpin)
 public:
  float speed = 50;  // degrees per second at weight 1
  float angle = 90;  // scene data
  float x = 0, y = 0, z = 0;

 protected:
  void onLateUpdate() noexcept override;
};

}  // namespace offroad
