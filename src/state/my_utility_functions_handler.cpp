/*
 * Lists an object's direct children, without descending further.
 */
#include "state/my_utility_functions_handler.h"

#include "platform/scene/scene_object.h"

namespace offroad {

std::vector<engine::Ref<engine::SceneObject>> MyUtilityFunctionsHandler::GetAllChildObjects(
    engine::SceneObject* parent, bool includeInactive) {
  if (!parent) return {};
  // Sized before filtering: three children with the middle one inactive give first, third, empty,
  // so callers must check each slot.
  std::vector<engine::Ref<engine::SceneObject>> slots(parent->childCount());
  size_t next = 0;
  for (size_t i = 0; i < parent->childCount(); ++i) {
    engine::SceneObject* child = parent->child(i);
    if (includeInactive || child->activeSelf()) slots[next++] = child;
  }
  return slots;
}

}  // namespace offroad
