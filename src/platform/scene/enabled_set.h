#pragma once
// Components of one type that are enabled on objects active in the tree, in creation
// order. The components add and remove themselves from their own enabled and disabled
// calls, so what a frame looks up every time (the cameras, the canvases, the sun) costs
// nothing per unrelated component, and looking does not allocate.
//
//   void Camera::onEnabled() noexcept { enabledSet<Camera>(engine()).add(*this); }
//   for (Camera* c : enabledSet<Camera>(engine).items()) ...

#include <algorithm>
#include <vector>

#include "platform/scene/engine.h"

namespace engine {

template <class T>
class EnabledSet {
 public:
  explicit EnabledSet(Engine&) {}

  // Ids grow with creation, so keeping the list sorted by id keeps creation order.
  void add(T& c) {
    auto at = std::lower_bound(m_items.begin(), m_items.end(), c.id(), [](const T* x, int64_t id) { return x->id() < id; });
    if (at == m_items.end() || *at != &c) m_items.insert(at, &c);
  }
  void remove(T& c) {
    auto at = std::find(m_items.begin(), m_items.end(), &c);
    if (at != m_items.end()) m_items.erase(at);
  }
  // Enabled on objects active in the tree, in creation order.
  const std::vector<T*>& items() const noexcept { return m_items; }

 private:
  std::vector<T*> m_items;
};

// The engine's set of enabled `T` components (made on first use).
template <class T>
EnabledSet<T>& enabledSet(Engine& engine) {
  return engine.service<EnabledSet<T>>();
}

}  // namespace engine
