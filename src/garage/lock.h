#pragma once
// The lock of one accessory the scene sells (a colour, a part): its key in the
// preference store is the prefix followed by the id, and any non-zero value there
// means bought.

#include <cstdint>
#include <string>

#include "platform/scene/component.h"

namespace offroad {

class Lock : public engine::Component {
  ENGINE_COMPONENT(Lock)
 public:
  bool isLock = false;
  std::string prefix;
  int32_t id = 0;

  std::string key() const;
  // Stores the purchase and opens the lock.
  void Purchased() noexcept;
  void Unlock(bool u) noexcept { isLock = u; }
  // Bound to the item's button; the purchase itself goes through Purchased.
  void isClicked() noexcept {}

 protected:
  void onEnabled() noexcept override;
};

}  // namespace offroad
