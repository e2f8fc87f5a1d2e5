#include "flow/level_manager.h"

#include <fmt/format.h>

#include "flow/menu_helpers.h"
#include "platform/core/value_text.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/widgets.h"
#include "state/my_utility_functions_handler.h"
#include "state/pref_keys.h"

namespace offroad {

void LevelManager::onFirstFrame() noexcept {
  auto& prefs = engine().prefs();
  auto& log = engine().log();
  if (engine::SceneObject* parent = levelsParent.get()) {
    levelsArray = MyUtilityFunctionsHandler::GetAllChildObjects(parent, false);
    // The grid is the one source of the level count, so every environment's count
    // key gets the same value.
    const auto count = static_cast<int32_t>(levelsArray.size());
    keys::TotalLevels.write(prefs, count);
    keys::TotalLevelsNew.write(prefs, count);
    keys::TotalTerrainLevelsNew.write(prefs, count);
    log.info("totalLevels" + engine::toText(keys::TotalLevels.read(prefs)));
    log.info("Total New Levels are" + engine::toText(keys::TotalLevelsNew.read(prefs)));
    log.info("Total New Terrain Levels are" + engine::toText(keys::TotalTerrainLevelsNew.read(prefs)));
  } else {
    // Without entries the stored level counts are left as they are: writing 0 would
    // stop every later unlock.
    logMissing(*this, "levelsParent");
  }
  selectLevel(0);
  manageLockInStart();
}

void LevelManager::selectLevel(int32_t selectedLevel) noexcept {
  auto& prefs = engine().prefs();
  if (const auto env = currentEnvironmentKeys(prefs)) env->selectedLevel.write(prefs, selectedLevel);
}

void LevelManager::manageLockInStart() noexcept {
  const auto& prefs = engine().prefs();
  const auto env = currentEnvironmentKeys(prefs);
  if (!env) return;
  const int32_t unlocked = env->unlockedLevels.read(prefs);
  for (size_t i = 0; i < levelsArray.size(); ++i) {
    // An inactive child leaves an empty slot at the end of the array.
    engine::SceneObject* entry = levelsArray[i].get();
    if (!entry) continue;
    if (!levelEntryUnlocked(i, unlocked)) {
      if (auto* toggle = entry->getComponent<engine::Toggle>())
        toggle->interactable = false;
      else
        logMissing(*this, fmt::format("the toggle of level entry {}", i));
    } else if (engine::SceneObject* badge = entry->child(LevelLockBadgeChild)) {
      badge->setActive(false);
    } else {
      logMissing(*this, fmt::format("the lock badge of level entry {}", i));
    }
  }
}

}  // namespace offroad
