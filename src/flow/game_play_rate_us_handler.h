#pragma once
// Opens the rate-us dialog from the gameplay scene.

#include <cstdint>

#include "platform/scene/component.h"
#include "platform/scene/world.h"

namespace offroad {

class GamePlayRateUsHandler : public engine::Component {
  ENGINE_COMPONENT(GamePlayRateUsHandler)
 public:
  engine::Template RateUsPrefeb;                  // builds one rate-us dialog
  engine::Ref<engine::SceneObject> Rateusdialogue;  // the last dialog made
  int32_t gamepayrateuscount = 0;                 // scene data; nothing reads it

  void showRateUsDialog() noexcept;
};

}  // namespace offroad
