/*
 * Sets the static flag on an object, logs the value read back, then recurses into its children;
 * objects attached after the first-frame walk are not visited by it.
 */
#include "state/set_parent_and_children_static.h"

#include "platform/core/value_text.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace offroad {

void SetParentAndChildrenStatic::onFirstFrame() noexcept { SetStaticRecursively(object(), true); }

void SetParentAndChildrenStatic::SetStaticRecursively(engine::SceneObject& obj, bool isStatic) {
  obj.setStatic(isStatic);
  engine().log().info(obj.name() + " is set to static: " + engine::toText(obj.isStatic()));
  for (size_t i = 0; i < obj.childCount(); ++i) SetStaticRecursively(*obj.child(i), isStatic);
}

}  // namespace offroad
