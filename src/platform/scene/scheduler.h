#pragma once
// Delayed calls of component operations, in game time. A call belongs to its
// component: it survives deactivation and disabling and is dropped only when the
// component or its object is removed.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"

namespace engine {

class Component;
class Time;
namespace internal {
class FramePhases;
}

class Scheduler {
 public:
  // The due list starts with room for a frame's worth of calls: the first call to come
  // due would otherwise allocate in the middle of a steady frame.
  explicit Scheduler(const Time& time) : m_time(time) { m_due.reserve(32); }

  // periodSec < 0: once; otherwise repeating (0 or less than 0 after the first: every frame).
  void schedule(Component& owner, std::string_view name, std::function<void()> fn, double delaySec,
                bool repeating, double periodSec);
  // Removes the calls pending now; calls scheduled afterwards are kept.
  void cancel(const Component& owner, std::string_view name);
  void cancelAll(const Component& owner);
  bool isPending(const Component& owner, std::string_view name) const;
  size_t pendingCount() const;

 private:
  friend class internal::FramePhases;
  // The delayed-call phase: runs calls due now that were scheduled before the phase began.
  void runDue();

  struct Call {
    Ref<Component> owner;
    const Component* ownerKey = nullptr;
    std::string name;
    std::function<void()> fn;
    double due = 0;
    double period = 0;
    bool repeating = false;
    bool cancelled = false;
    uint64_t order = 0;       // scheduling order
    uint64_t lastRunFrame = 0;
  };
  const Time& m_time;
  std::vector<std::unique_ptr<Call>> m_calls;
  std::vector<Call*> m_due;  // the delayed-call phase's list, kept so a frame does not allocate
  uint64_t m_nextOrder = 1;
};

}  // namespace engine
