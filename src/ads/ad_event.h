#pragma once
// A scene-bindable event of an ad client. Listeners may belong to objects of scenes that
// are unloaded long before the network calls back, so each listener may name its owner:
// once the owner is removed the listener counts as gone and is dropped, never called.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/handle.h"

namespace offroad {

class AdEvent {
 public:
  // `owner` null: the listener stays for the whole run.
  void AddListener(std::function<void()> listener, const engine::Lifetime* owner = nullptr) {
    // Scenes that come and go add listeners again and again: drop the gone ones here
    // too, so an event that is seldom raised does not collect them.
    dropGone();
    m_listeners.push_back({std::move(listener), owner ? owner->lifeToken() : nullptr, owner != nullptr});
  }
  // Calls the listeners whose owner is live, in the order they were added; drops the rest.
  void Invoke() {
    dropGone();
    // A listener may add listeners; walk a copy.
    const std::vector<Listener> copy = m_listeners;
    for (const Listener& l : copy)
      if (l.call && (!l.owned || l.owner->target)) l.call();
  }
  size_t listenerCount() const noexcept { return m_listeners.size(); }

 private:
  struct Listener {
    std::function<void()> call;
    std::shared_ptr<engine::LifeToken> owner;
    bool owned = false;
  };
  void dropGone() {
    std::erase_if(m_listeners, [](const Listener& l) { return l.owned && (!l.owner || !l.owner->target); });
  }
  std::vector<Listener> m_listeners;
};

}  // namespace offroad
