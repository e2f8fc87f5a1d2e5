#pragma once
// Plants a copy of a tree template at each spawn point, every time the component is
// enabled (a second enable plants a second set). The copies have no parent.

#include <vector>

#include "platform/core/handle.h"
#include "platform/scene/component.h"
#include "platform/scene/world.h"

namespace engine {
class SceneObject;
}

namespace offroad {

class TreeSetting : public engine::Component {
  ENGINE_COMPONENT(TreeSetting)
 public:
  std::vector<engine::Ref<engine::SceneObject>> TreesTransform;  // spawn points
  engine::Template ModelTemplate;                                // the tree
  std::vector<engine::Ref<engine::SceneObject>> trees;           // scene data

 protected:
  void onEnabled() noexcept override;
};

}  // namespace offroad
