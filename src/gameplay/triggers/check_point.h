#pragma once
// A checkpoint driven through by the vehicle. The one-shot flag makes a second
// collider of the vehicle entering in the same contact do nothing. Passing the last
// checkpoint of a chain only takes it out of play: it does not complete the level.

#include <functional>

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class SceneObject;
}

namespace offroad {

class checkPoint : public engine::Component {
  ENGINE_COMPONENT(checkPoint)
 public:
  engine::Ref<engine::SceneObject> nextCheckPoint;  // optional
  bool flag = false;                                // not yet passed; set at the first frame
  // The scene's event on passing (a gate that ends its run calls GameComplete here); it
  // runs after the checkpoint has taken itself out of play.
  std::function<void(checkPoint&)> passed;

  void handleEntered(engine::SceneObject& other);
  // For the scene's events: completes the level.
  void GameComplete();

  // Contacts from the physics world, passed to the handlers above.
  void onTriggerEntered(engine::Collider& other) noexcept override;

 protected:
  void onFirstFrame() noexcept override;
};

}  // namespace offroad
