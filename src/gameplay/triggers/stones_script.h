#pragma once
// A checkpoint that drops hazard stones behind the vehicle as it passes. The last one
// of its chain completes the level a second after it is passed.

#include <vector>

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class SceneObject;
}

namespace offroad {

class StonesScript : public engine::Component {
  ENGINE_COMPONENT(StonesScript)
 public:
  static constexpr double CompleteDelaySec = 1;

  std::vector<engine::Ref<engine::SceneObject>> stones;  // shown when passed
  engine::Ref<engine::SceneObject> nextCP;               // optional
  bool flag = false;                                     // set at the first frame

  void handleEntered(engine::SceneObject& other);
  void gameComplete();

  // Contacts from the physics world, passed to the handlers above.
  void onTriggerEntered(engine::Collider& other) noexcept override;

 protected:
  void onFirstFrame() noexcept override;
};

}  // namespace offroad
