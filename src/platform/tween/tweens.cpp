/*
 * Keeps tweens in a list and moves them all once per frame, writing each eased value through a
 * callback and running a completion action on arrival. Fill animations and delays are both built
 * on animate, so one loop serves them all. Ending a tween only marks its entry, and the loop
 * erases marked entries after its pass. Tweens started during the pass wait in a second list,
 * which is joined to the first at the end.
 */
#include "platform/tween/tweens.h"

#include <algorithm>
#include <utility>

#include "platform/ui/widgets.h"

namespace engine {

float easeValue(Ease ease, float t) noexcept {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    // The halves mirror each other and meet at 0.5: t 0.25 gives 0.125 and t 0.75 gives 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
  }
  return t;
}

Tweens& Tweens::of(Engine& engine) {
  if (auto* t = engine.subsystem<Tweens>()) return *t;
  return engine.addSubsystem(std::make_unique<Tweens>());
}

TweenId Tweens::animate(const Lifetime* target, float from, float to, double durationSec,
                        std::function<void(float)> apply, std::function<void()> onComplete, Ease ease,
                        TweenClock clock) {
  Entry e;
  e.id = ++m_lastId;
  // Sharing the token keeps it alive after the target is removed, so targetGone can still read it.
  if (target) e.target = target->lifeToken();
  e.from = from;
  e.to = to;
  e.durationSec = durationSec < 0 ? 0 : durationSec;
  e.ease = ease;
  e.clock = clock;
  e.apply = std::move(apply);
  e.onComplete = std::move(onComplete);
  (m_advancing ? m_started : m_running).push_back(std::move(e));
  return m_lastId;
}

TweenId Tweens::fillAmount(Image& image, float to, double durationSec, std::function<void()> onComplete, Ease ease,
                           TweenClock clock) {
  Ref<Image> ref(image);
  return animate(&image, image.fillAmount(), to, durationSec,
                 [ref](float v) {
                   if (Image* i = ref.get()) i->setFillAmount(v);
                 },
                 std::move(onComplete), ease, clock);
}

TweenId Tweens::delay(const Lifetime* target, double delaySec, std::function<void()> action, TweenClock clock) {
  // An empty apply makes this a tween that writes nothing and only waits for its end.
  return animate(target, 0, 1, delaySec, {}, std::move(action), Ease::Linear, clock);
}

bool Tweens::kill(TweenId id) {
  for (auto* list : {&m_running, &m_started})
    for (auto& e : *list)
      if (e.id == id && !e.killed) {
        // Marked, not erased: the call may come from inside the loop in onFrameStart, whose
        // indexes and references must stay valid.
        e.killed = true;
        return true;
      }
  return false;
}

size_t Tweens::killAll(const Lifetime& target) {
  size_t n = 0;
  for (auto* list : {&m_running, &m_started})
    for (auto& e : *list)
      if (!e.killed && e.target == target.lifeToken()) {
        e.killed = true;
        ++n;
      }
  return n;
}

bool Tweens::isActive(TweenId id) const {
  for (const auto* list : {&m_running, &m_started})
    for (const auto& e : *list)
      if (e.id == id) return !e.killed && !targetGone(e);
  return false;
}

size_t Tweens::activeCount() const {
  size_t n = 0;
  for (const auto* list : {&m_running, &m_started})
    for (const auto& e : *list)
      if (!e.killed && !targetGone(e)) ++n;
  return n;
}

void Tweens::onFrameStart(Engine& engine) {
  const double gameDt = engine.time().deltaTimeExact();
  const double realDt = engine.time().unscaledDeltaTimeExact();
  m_advancing = true;
  // Indexes, not iterators: a completion action may start or kill tweens.
  for (size_t i = 0; i < m_running.size(); ++i) {
    // This reference survives the callbacks because animate adds to m_started while m_advancing is
    // set, so m_running cannot reallocate here.
    Entry& e = m_running[i];
    if (e.killed || targetGone(e)) {
      e.killed = true;
      continue;
    }
    e.elapsedSec += e.clock == TweenClock::Real ? realDt : gameDt;
    const bool arrived = e.elapsedSec >= e.durationSec - Time::DueEpsilonSec;
    const float t = arrived || e.durationSec <= 0 ? 1.0f : static_cast<float>(e.elapsedSec / e.durationSec);
    // Arrival writes the exact end value, free of rounding. Before that, going from 0 to 10 with
    // OutQuad, half the duration gives t 0.5, eased 0.75, value 7.5.
    const float value = arrived ? e.to : e.from + (e.to - e.from) * easeValue(e.ease, t);
    if (e.apply) e.apply(value);
    if (!arrived) continue;
    e.killed = true;  // finished: done before the action, so a kill from inside it is a no-op
    auto done = std::move(e.onComplete);
    if (done) done();
  }
  m_advancing = false;
  std::erase_if(m_running, [](const Entry& e) { return e.killed; });
  for (auto& e : m_started) m_running.push_back(std::move(e));
  m_started.clear();
}

}  // namespace engine
