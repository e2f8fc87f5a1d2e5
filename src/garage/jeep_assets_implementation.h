#pragma once
// Shows one of a vehicle's accessory objects (roof racks, bull bars, ...) at a time.

#include <cstdint>
#include <vector>

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace offroad {

class JeepAssetsImplementation : public engine::Component {
  ENGINE_COMPONENT(JeepAssetsImplementation)
 public:
  std::vector<engine::Ref<engine::SceneObject>> JeepAssets;
  int32_t assetNum = 0;  // scene value; the display goes by AssetShow's argument

  // Shows entry `n` alone; an `n` outside the list hides them all.
  void AssetShow(int32_t n) noexcept;
};

}  // namespace offroad
