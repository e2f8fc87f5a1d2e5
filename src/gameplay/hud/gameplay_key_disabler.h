#pragma once
// The key screen of the gameplay scene: shown when the level starts, closed by its
// button.

#include "platform/core/handle.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace offroad {

class GameplayKeyDisabler : public engine::Component {
  ENGINE_COMPONENT(GameplayKeyDisabler)
 public:
  engine::Ref<engine::SceneObject> KeyScreen;

  // The key screen's close button.
  void DisbletheKeyScreen();

 protected:
  void onFirstFrame() noexcept override;

 private:
  void showKeyScreen(bool shown);
};

}  // namespace offroad
