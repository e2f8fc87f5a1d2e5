/*
 * Keeps an item's bought state in the preference store: onEnabled derives isLock from it, and
 * Purchased writes 1 and clears isLock at once, so both agree without another enable.
 */
#include "garage/lock.h"

#include "platform/core/value_text.h"
#include "platform/scene/engine.h"
#include "state/pref_keys.h"

namespace offroad {

std::string Lock::key() const { return lockKey(prefix, id); }

void Lock::onEnabled() noexcept {
  // An absent key reads as 0, so an item never bought starts locked.
  const int32_t u = engine().prefs().getInt(key(), 0);
  engine().log().info("What is prefix: " + prefix);
  engine().log().info("what is unlocked: " + engine::toText(u));
  isLock = u == 0;
}

void Lock::Purchased() noexcept {
  engine().log().info("prefix " + prefix + " id " + engine::toText(id));
  engine().prefs().setInt(key(), 1);
  isLock = false;
}

}  // namespace offroad
