#pragma once
// Weak handles: references that test empty once their target is removed.
//
// Every object and component owns a shared liveness token. A Ref keeps the token
// (not the target) alive, so testing a Ref after its target is gone is always safe.
//
// A Ref has no -> and no *: a handle may be empty at any time, so every use goes
// through one of two doors. get() is the test (null when empty, silently); require()
// is the use that expects a target and says so in the log when there is none:
//
//   if (auto* screen = pauseScreen.get()) screen->setActive(false);      // may be missing
//   if (auto* screen = pauseScreen.require("pause screen")) screen->...  // should be there

#include <memory>
#include <string>
#include <string_view>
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

// The readable name of a type, for log lines ("SceneObject", "offroad::Timer").
template <class T>
constexpr std::string_view typeNameOf() noexcept {
  std::string_view f = __PRETTY_FUNCTION__;
  const size_t from = f.find("T = ") + 4;
  return f.substr(from, f.find_first_of(";]", from) - from);
}

// Writes the error line of a use of an empty handle.
void reportEmptyHandle(std::string_view typeName, std::string_view what) noexcept;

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

  // The target, or null when it was removed or never set: the test before a use.
  T* get() const noexcept { return (m_token && m_token->target) ? m_ptr : nullptr; }
  explicit operator bool() const noexcept { return get() != nullptr; }
  // The target of a use that expects one. When the handle is empty: one error line in
  // the game's log naming the type and `what`, and null, so the caller skips the rest
  // of its operation.
  T* require(std::string_view what) const noexcept {
    T* p = get();
    if (!p) reportEmptyHandle(typeNameOf<T>(), what);
    return p;
  }
  // Runs `fn(target)` and returns true; on an empty handle logs as require() does and
  // runs nothing.
  template <class Fn>
  bool with(std::string_view what, Fn&& fn) const {
    T* p = require(what);
    if (p) fn(*p);
    return p != nullptr;
  }

  // No dereference of a handle that may be empty: say which door to take.
  template <class U = T>
  U* operator->() const noexcept {
    static_assert(sizeof(U) == 0, "a Ref may be empty: test it with get(), or use require(what) or with(what, fn)");
    return nullptr;
  }
  template <class U = T>
  U& operator*() const noexcept {
    static_assert(sizeof(U) == 0, "a Ref may be empty: test it with get(), or use require(what) or with(what, fn)");
    return *m_ptr;
  }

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
