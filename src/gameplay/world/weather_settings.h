#pragma once
// The weather switch of the gameplay scene: the sky material of the environment type,
// then the weather chosen in the main menu ("WeatherType"): rain, fog, the dust storm
// and the sky's tint or main colour. Colours change on the sky material itself.

#include <cstdint>
#include <vector>

#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "platform/render/material.h"
#include "platform/scene/component.h"

namespace engine {
class SceneObject;
}

namespace offroad {

class WeatherSettings : public engine::Component {
  ENGINE_COMPONENT(WeatherSettings)
 public:
  // Sky colours of the weathers, 8-bit channels over 255.
  inline static const engine::Vec4 ClearTint{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 128 / 255.0f};
  inline static const engine::Vec4 Overcast{77 / 255.0f, 77 / 255.0f, 77 / 255.0f, 128 / 255.0f};
  static constexpr const char* TintProperty = "_Tint";
  static constexpr const char* MainColorProperty = "_Color";

  engine::Ref<engine::SceneObject> RainingParticles;  // the rain
  engine::Ref<engine::SceneObject> Duststrom;         // the dust storm
  std::vector<engine::Ref<engine::Material>> skybox;  // sky material per environment type
  int32_t WeathertypeVar = 0;                         // the weather in force

  // Entry `i` of skybox becomes the scene's sky. One that is not there is logged and
  // the scene keeps the sky it has, so the weather still has a sky to change.
  void SkyBox(int32_t i);
  void SetTheWeather(int32_t Weatherval);

 protected:
  void onFirstFrame() noexcept override;

 private:
  void show(const engine::Ref<engine::SceneObject>& effect, bool shown, const char* field);
  void setFog(bool on);
};

}  // namespace offroad
