#pragma once
// Weak handles: references that test empty once their target is removed.
//
// Every object and component owns a shared liveness token. A Ref keeps the token
// (not the target) alive, so testing a Ref after its target is gone is always safe.

#include <memory>
#include <type_traits>

#include "platform/core/assert.h"

namespace engine {

// The shared part of a handle: points at the target while it is live, else null.
struct LifeToken {
  const void* target = nullptr;
};

// Base of everything a Ref can name.
class Lifetime {
 public:
  Lifetime() : m_token(std::make_shared<LifeToken>()) { m_token->target = this; }
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  virtual ~Lifetime() { m_token->target = nullptr; }

  // False once the target has been removed (handles to it test empty).
  bool isLive() const noexcept { return m_token->target != nullptr; }
  const std::shared_ptr<LifeToken>& lifeToken() const noexcept { return m_token; }

 protected:
  // Makes every handle to this object test empty from now on.
  void endLife() noexcept { m_token->target = nullptr; }

 private:
  std::shared_ptr<LifeToken> m_token;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {  // NOLINT: implicit on purpose, like a pointer
    if (target) {
      m_token = static_cast<const Lifetime*>(target)->lifeToken();
      m_ptr = target;
    }
  }
  Ref(T& target) : Ref(&target) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  // The target, or null when it was removed or never set.
  T* get() const noexcept { return (m_token && m_token->target) ? m_ptr : nullptr; }
  explicit operator bool() const noexcept { return get() != nullptr; }
  T* operator->() const noexcept {
    T* p = get();
    ENGINE_ASSERT(p != nullptr, "use of an empty handle");
    return p;
  }
  T& operator*() const noexcept { return *operator->(); }
  void reset() noexcept {
    m_token.reset();
    m_ptr = nullptr;
  }
  bool operator==(const Ref& other) const noexcept { return get() == other.get(); }
  bool operator==(const T* other) const noexcept { return get() == other; }

 private:
  std::shared_ptr<LifeToken> m_token;
  T* m_ptr = nullptr;
};

}  // namespace engine
