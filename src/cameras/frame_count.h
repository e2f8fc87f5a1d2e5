#pragma once
// A tuning panel for the water and the sun in the immediate-mode GUI: a frame counter
// measured every `intevalTime` seconds of game time, two lines of instructions, and
// scroll bars and a switch for the sun's colour, the water material's shore line and
// reflection intensity, the water's opacity and its mirror reflection.

#include <cstdint>

#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "platform/render/material.h"
#include "platform/scene/component.h"
#include "platform/ui/gui.h"

namespace engine {
class Light;
}

namespace offroad {

class MirrorReflection;

class FrameCount : public engine::Component {
  ENGINE_COMPONENT(FrameCount)
 public:
  static constexpr float CounterFontSize = 25;

  engine::Ref<engine::Light> directLight;
  engine::Ref<MirrorReflection> mirrorReflection;  // found when created
  engine::Ref<engine::Material> oceanMat;
  float intevalTime = 1.0f;  // seconds of game time between measurements
  float frameCount = 0;      // last measured frames per second
  int32_t lastFrameCount = 0;
  engine::Color lightColor{1, 1, 1, 1};  // pushed to the light every frame
  engine::GuiStyle style;
  float reflectionIntensity = 0.3f;
  float shoreLineIntensity = 4.8f;
  float alpha = 0.7f;

  void GetFrameCount();

 protected:
  void onCreated() noexcept override;
  void onFirstFrame() noexcept override;
  void onUpdate() noexcept override;
  void onGui() noexcept override;

 private:
  bool m_reported = false;  // missing references are logged once
  void reportMissing(const char* what);
};

}  // namespace offroad
