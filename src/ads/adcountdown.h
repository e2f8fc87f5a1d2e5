#pragma once
// The short on-screen count before an interstitial: each time its object is enabled it
// shows 2, then 1, hides its panel and asks the ad policy for the interstitial. Waits
// are in game time, so a paused game stretches the count.

#include "platform/core/handle.h"
#include "platform/scene/component.h"
#include "platform/scene/sequence.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

namespace offroad {

class Adcountdown : public engine::Component {
  ENGINE_COMPONENT(Adcountdown)
 public:
  engine::Ref<engine::SceneObject> Countdown_panel;  // hidden when the count is over
  engine::Ref<engine::Text> counting;                 // shows the count
  int32_t coutdown = 0;

 protected:
  void onEnabled() noexcept override;

 private:
  engine::Sequence Count();
};

}  // namespace offroad
