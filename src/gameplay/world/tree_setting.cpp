/*
 * Instantiates the template once per spawn point and gives the copy that point's position and
 * rotation; a missing template ends the run before anything is planted, while a missing point is
 * logged with its index and only that one is skipped.
 */
#include "gameplay/world/tree_setting.h"

#include <fmt/format.h>

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace offroad {

void TreeSetting::onEnabled() noexcept {
  if (!ModelTemplate) {
    engine().log().error("TreeSetting: ModelTemplate is missing");
    return;
  }
  for (size_t i = 0; i < TreesTransform.size(); ++i) {
    engine().log().error("trees");
    engine::SceneObject* point = TreesTransform[i].get();
    if (!point) {
      engine().log().error(fmt::format("TreeSetting: TreesTransform[{}] is missing", i));
      continue;
    }
    if (engine::SceneObject* tree = world().instantiate(ModelTemplate))
      tree->transform().setPositionAndRotation(point->transform().position(), point->transform().rotation());
  }
}

}  // namespace offroad
