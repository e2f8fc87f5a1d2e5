#include "platform/scene/scheduler.h"

#include <algorithm>

#include "platform/scene/component.h"
#include "platform/time/time.h"

namespace engine {

void Scheduler::schedule(Component& owner, std::string_view name, std::function<void()> fn, double delaySec,
                         bool repeating, double periodSec) {
  auto call = std::make_unique<Call>();
  call->owner = Ref<Component>(&owner);
  call->ownerKey = &owner;
  call->name = std::string(name);
  call->fn = std::move(fn);
  call->due = m_time.gameTime() + (delaySec > 0 ? delaySec : 0);
  call->period = periodSec;
  call->repeating = repeating;
  call->order = m_nextOrder++;
  m_calls.push_back(std::move(call));
}

void Scheduler::cancel(const Component& owner, std::string_view name) {
  for (auto& c : m_calls)
    if (c->ownerKey == &owner && c->name == name) c->cancelled = true;
}

void Scheduler::cancelAll(const Component& owner) {
  for (auto& c : m_calls)
    if (c->ownerKey == &owner) c->cancelled = true;
}

bool Scheduler::isPending(const Component& owner, std::string_view name) const {
  for (auto& c : m_calls)
    if (!c->cancelled && c->ownerKey == &owner && c->name == name && c->owner) return true;
  return false;
}

size_t Scheduler::pendingCount() const {
  size_t n = 0;
  for (auto& c : m_calls)
    if (!c->cancelled && c->owner) ++n;
  return n;
}

void Scheduler::runDue() {
  const double now = m_time.gameTime();
  const uint64_t frame = m_time.frameCount();
  // Only calls scheduled before this phase began may run in it.
  const uint64_t phaseStart = m_nextOrder;
  std::vector<Call*>& due = m_due;
  due.clear();
  for (auto& c : m_calls) {
    if (c->cancelled || !c->owner || c->order >= phaseStart) continue;
    if (c->repeating && c->lastRunFrame == frame) continue;
    if (now >= c->due - Time::DueEpsilonSec) due.push_back(c.get());
  }
  // Scheduling order is unique, so a plain sort is stable (and needs no buffer).
  std::sort(due.begin(), due.end(), [](const Call* a, const Call* b) {
    if (a->due != b->due) return a->due < b->due;
    return a->order < b->order;
  });
  for (Call* c : due) {
    if (c->cancelled || !c->owner) continue;  // cancelled or removed by an earlier call
    // A component on its way out gets no call; its calls go with it at the end of the frame.
    if (c->owner.get()->isMarkedForRemoval()) continue;
    if (c->repeating) {
      c->lastRunFrame = frame;
      c->due = c->period > 0 ? c->due + c->period : now;
    } else {
      c->cancelled = true;  // a one-shot call is spent once it starts
    }
    // Called in place: a call may cancel or schedule others, which touches m_calls but
    // never frees a Call before the sweep below.
    c->fn();
  }
  m_calls.erase(std::remove_if(m_calls.begin(), m_calls.end(),
                               [](const std::unique_ptr<Call>& c) { return c->cancelled || !c->owner; }),
                m_calls.end());
}

}  // namespace engine
