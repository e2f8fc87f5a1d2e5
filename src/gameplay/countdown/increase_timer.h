#pragma once
// A time-bonus pickup: the vehicle entering it lengthens the level's time limit. The
// first object to enter uses it up, whatever that object is.

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class SceneObject;
}

namespace offroad {

class GameController;

class IncreaseTimer : public engine::Component {
  ENGINE_COMPONENT(IncreaseTimer)
 public:
  float TimetoIncrease = 0;                  // seconds added
  engine::Ref<GameController> GPcontroller;  // found at the first frame

  void handleEntered(engine::SceneObject& other);

  // Contacts from the physics world, passed to the handlers above.
  void onTriggerEntered(engine::Collider& other) noexcept override;

 protected:
  void onFirstFrame() noexcept override;
};

}  // namespace offroad
