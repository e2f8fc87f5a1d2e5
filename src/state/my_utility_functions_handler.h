#pragma once
// Object helpers shared by the screens.

#include <vector>

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class SceneObject;
}

namespace offroad {

class MyUtilityFunctionsHandler : public engine::Component {
  ENGINE_COMPONENT(MyUtilityFunctionsHandler)
 public:
  // One slot per direct child of `parent`. The children whose own active flag is set
  // (every child when `includeInactive`) fill the slots from the front in child order;
  // the slots left over stay empty, so the length is always the child count. A null
  // parent gives an empty array.
  static std::vector<engine::Ref<engine::SceneObject>> GetAllChildObjects(engine::SceneObject* parent,
                                                                          bool includeInactive);
};

}  // namespace offroad
