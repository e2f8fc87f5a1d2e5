#pragma once
// The level grid of the current environment: one entry per child of `levelsParent`,
// in level order. At its first frame it publishes the level count, selects level 0
// and locks the entries above the environment's highest unlocked level.
//
// An entry carries a toggle (bound to selectLevel with its own index) and its third
// child (child 2) is its lock badge.

#include <cstdint>
#include <vector>

#include "platform/scene/component.h"

namespace offroad {

// Child number of a level entry's lock badge.
inline constexpr size_t LevelLockBadgeChild = 2;

// Whether entry `index` of the grid is playable with `unlocked` as the highest
// unlocked level: levels 0 to `unlocked` are open.
constexpr bool levelEntryUnlocked(size_t index, int32_t unlocked) noexcept {
  return static_cast<int64_t>(index) <= static_cast<int64_t>(unlocked);
}

class LevelManager : public engine::Component {
  ENGINE_COMPONENT(LevelManager)
 public:
  // Its direct children are the level entries, in level order.
  engine::Ref<engine::SceneObject> levelsParent;
  // The entries found at the first frame: the active children first, then empty slots.
  std::vector<engine::Ref<engine::SceneObject>> levelsArray;

  // Records `selectedLevel` as the chosen level of the current environment.
  void selectLevel(int32_t selectedLevel) noexcept;
  // Applies the stored progress of the current environment to the entries.
  void manageLockInStart() noexcept;

 protected:
  void onFirstFrame() noexcept override;
};

}  // namespace offroad
