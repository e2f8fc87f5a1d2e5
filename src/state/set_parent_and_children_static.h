#pragma once
// Marks its own object and every object below it static at its first frame, logging
// each object as it goes (depth first, parent before children).

#include "platform/scene/component.h"

namespace engine {
class SceneObject;
}

namespace offroad {

class SetParentAndChildrenStatic : public engine::Component {
  ENGINE_COMPONENT(SetParentAndChildrenStatic)
 public:
  void SetStaticRecursively(engine::SceneObject& obj, bool isStatic);

 protected:
  void onFirstFrame() noexcept override;
};

}  // namespace offroad
