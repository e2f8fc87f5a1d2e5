#pragma once
// Closes the objective dialog from its start button.

#include "platform/core/handle.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace offroad {

class ObjectiveScreenDisabler : public engine::Component {
  ENGINE_COMPONENT(ObjectiveScreenDisabler)
 public:
  engine::Ref<engine::SceneObject> ObjectiveScreen;

  void OnStartButtonClicked();
};

}  // namespace offroad
