#pragma once
// Frames per second over short windows of game time, printed as "FPS:" and the value
// across the bottom tenth of the screen in the immediate-mode GUI.

#include <cstdint>

#include "platform/scene/component.h"

namespace offroad {

class FpsDisplay : public engine::Component {
  ENGINE_COMPONENT(FpsDisplay)
 public:
  float interval = 0.2f;  // window length, seconds of game time
  float startTime = 0;    // game time the window started
  float dt = 0;           // time elapsed in the window
  int32_t flameCnt = 0;   // frames counted in the window
  int32_t fps = 0;        // last measured frames per second

  // The label the GUI pass draws: "FPS:" followed by the value.
  static std::string label(int32_t fps);

 protected:
  void onLateUpdate() noexcept override;
  void onGui() noexcept override;
};

}  // namespace offroad
