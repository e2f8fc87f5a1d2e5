/*
 * Runs coroutines in steps on behalf of components. Each co_await records its kind of wait, start
 * frame and due value in the promise, and resumeDue later tests these to decide what to resume.
 * start takes over the handle and runs the body to its first wait; from then on the runner must
 * destroy the coroutine. Ended entries are first marked finished and erased later by compact,
 * because a running body may itself start or stop sequences.
 */
#include "platform/scene/sequence.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/time/time.h"

namespace engine {

std::suspend_always Sequence::promise_type::await_transform(WaitFrames w) noexcept {
  kind = WaitKind::Frames;
  startFrame = time->frameCount();
  // Counts below 1 act as 1: in frame 10, a wait of 3 is due in frame 13 and a wait of 0 in frame
  // 11.
  dueFrame = startFrame + static_cast<uint64_t>(w.frames < 1 ? 1 : w.frames);
  return {};
}

std::suspend_always Sequence::promise_type::await_transform(WaitSeconds w) noexcept {
  kind = WaitKind::GameTime;
  startFrame = time->frameCount();
  dueTime = time->gameTime() + (w.seconds > 0 ? w.seconds : 0);
  return {};
}

std::suspend_always Sequence::promise_type::await_transform(WaitRealSeconds w) noexcept {
  kind = WaitKind::RealTime;
  startFrame = time->frameCount();
  dueTime = time->realTime() + (w.seconds > 0 ? w.seconds : 0);
  return {};
}

SequenceRunner::~SequenceRunner() {
  for (auto& e : m_entries)
    if (e->handle) e->handle.destroy();
}

bool SequenceRunner::start(Component& owner, Sequence sequence) {
  if (!sequence) return false;
  // A refused sequence still holds its handle, so the parameter's destructor frees it.
  if (!owner.object().activeInHierarchy()) {
    m_log.warning("sequence: not started on inactive object " + owner.object().name());
    return false;
  }
  auto e = std::make_unique<Entry>();
  e->owner = &owner;
  e->ownerRef = Ref<Component>(&owner);
  e->handle = sequence.release();
  // Must be set before the first resume, since the await_transform overloads read the clock
  // through it.
  e->handle.promise().time = &m_time;
  Entry& ref = *e;
  m_entries.push_back(std::move(e));
  resumeEntry(ref);
  return true;
}

void SequenceRunner::resumeEntry(Entry& e) {
  e.running = true;
  // Counts nested bodies: one body may start another sequence, which runs inside this resume.
  ++m_depth;
  e.handle.resume();
  --m_depth;
  e.running = false;
  if (e.handle.promise().failed) {
    m_log.error("sequence: a step failed with an exception and the sequence was ended");
  }
  // The body is suspended again here, so a stop requested during the step can now free it.
  if (e.handle.done() || e.stopRequested || e.handle.promise().failed) {
    e.handle.destroy();
    e.handle = nullptr;
    e.finished = true;
  }
}

void SequenceRunner::stopAll(const Component& owner) {
  for (auto& e : m_entries) {
    if (e->owner != &owner || e->finished) continue;
    if (e->running) {
      e->stopRequested = true;  // ends at its next wait; its state is never freed mid-step
    } else {
      e->handle.destroy();
      e->handle = nullptr;
      e->finished = true;
    }
  }
  // While a body runs, resumeDue may be walking the entries by index, so erasing is left for
  // later.
  if (m_depth == 0) compact();
}

size_t SequenceRunner::runningCount(const Component& owner) const {
  size_t n = 0;
  for (auto& e : m_entries)
    if (e->owner == &owner && !e->finished && !e->stopRequested) ++n;
  return n;
}

size_t SequenceRunner::count() const {
  size_t n = 0;
  for (auto& e : m_entries)
    if (!e->finished) ++n;
  return n;
}

bool SequenceRunner::isDue(const Sequence::promise_type& p) const {
  const uint64_t frame = m_time.frameCount();
  if (frame <= p.startFrame) return false;  // no wait ends in the frame it began
  switch (p.kind) {
    case Sequence::WaitKind::Frames: return frame >= p.dueFrame;
    // A clock short of the due time by no more than DueEpsilonSec counts as having reached it.
    case Sequence::WaitKind::GameTime: return m_time.gameTime() >= p.dueTime - Time::DueEpsilonSec;
    case Sequence::WaitKind::RealTime: return m_time.realTime() >= p.dueTime - Time::DueEpsilonSec;
    case Sequence::WaitKind::None: return true;
  }
  return true;
}

void SequenceRunner::resumeDue() {
  const size_t n = m_entries.size();  // sequences started during the phase wait for the next
  for (size_t i = 0; i < n; ++i) {
    // Entries live on the heap, so this reference survives a body that starts sequences and makes
    // the vector grow.
    Entry& e = *m_entries[i];
    if (e.finished || e.running) continue;
    if (!e.ownerRef) {  // its component is gone
      e.handle.destroy();
      e.handle = nullptr;
      e.finished = true;
      continue;
    }
    // A component on its way out is not resumed; removal ends its sequences.
    if (isDue(e.handle.promise()) && !e.ownerRef.get()->isMarkedForRemoval()) resumeEntry(e);
  }
  compact();
}

void SequenceRunner::compact() {
  // remove_if keeps the survivors in start order, the order in which resumeDue resumes them.
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                 [](const std::unique_ptr<Entry>& e) { return e->finished && !e->running; }),
                  m_entries.end());
}

}  // namespace engine
