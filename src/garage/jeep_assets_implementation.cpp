/*
 * Walks the whole list, activating the entry whose index equals the argument and deactivating the
 * others; unset entries are skipped.
 */
#include "garage/jeep_assets_implementation.h"

#include "platform/scene/scene_object.h"

namespace offroad {

void JeepAssetsImplementation::AssetShow(int32_t n) noexcept {
  for (size_t i = 0; i < JeepAssets.size(); ++i)
    if (engine::SceneObject* asset = JeepAssets[i].get()) asset->setActive(static_cast<int64_t>(i) == n);
}

}  // namespace offroad
