#pragma once
// Timed sequences: C++20 coroutines started on a component.
//
//   Sequence FadeImage(bool away) {
//     co_await WaitSeconds{0.1};
//     while (...) { ...; co_await WaitFrames{1}; }
//   }
//   startSequence(FadeImage(true));
//
// A sequence stops when its object is deactivated or removed (not when only its
// component is disabled). No wait ends in the frame in which it began.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "platform/core/handle.h"

namespace engine {

class Component;
class Time;
class Log;
namespace internal {
class FramePhases;
}

struct WaitFrames {
  int frames = 1;
};
struct WaitSeconds {  // game time
  double seconds = 0;
};
struct WaitRealSeconds {  // real time
  double seconds = 0;
};

class Sequence {
 public:
  enum class WaitKind { None, Frames, GameTime, RealTime };

  struct promise_type {
    const Time* time = nullptr;
    WaitKind kind = WaitKind::None;
    uint64_t startFrame = 0;
    uint64_t dueFrame = 0;
    double dueTime = 0;
    bool failed = false;

    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { failed = true; }

    std::suspend_always await_transform(WaitFrames w) noexcept;
    std::suspend_always await_transform(WaitSeconds w) noexcept;
    std::suspend_always await_transform(WaitRealSeconds w) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : m_handle(h) {}
  Sequence(Sequence&& o) noexcept : m_handle(o.m_handle) { o.m_handle = nullptr; }
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (m_handle) m_handle.destroy();
      m_handle = o.m_handle;
      o.m_handle = nullptr;
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  ~Sequence() {
    if (m_handle) m_handle.destroy();
  }
  Handle release() noexcept {
    Handle h = m_handle;
    m_handle = nullptr;
    return h;
  }
  explicit operator bool() const noexcept { return static_cast<bool>(m_handle); }

 private:
  Handle m_handle;
};

class SequenceRunner {
 public:
  SequenceRunner(const Time& time, Log& log) : m_time(time), m_log(log) {}
  ~SequenceRunner();

  // Runs the body up to its first wait and keeps it if it did not finish.
  bool start(Component& owner, Sequence sequence);
  // Ends every sequence of `owner`; one whose body is running ends at its next wait.
  void stopAll(const Component& owner);
  size_t runningCount(const Component& owner) const;
  size_t count() const;
 private:
  friend class internal::FramePhases;
  // The sequence phase: resumes the sequences whose wait is over, in start order.
  void resumeDue();

  struct Entry {
    const Component* owner = nullptr;
    Ref<Component> ownerRef;
    Sequence::Handle handle;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
  };
  bool isDue(const Sequence::promise_type& p) const;
  void resumeEntry(Entry& e);
  void compact();

  const Time& m_time;
  Log& m_log;
  std::vector<std::unique_ptr<Entry>> m_entries;
  int m_depth = 0;
};

}  // namespace engine
