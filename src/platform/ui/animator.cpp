/*
 * Runs a small state machine whose states each play a clip onto the object's UiRect or transform.
 * Every advance first tries the transitions, then adds the time step, then writes the clip's
 * values at the new time. Triggers and booleans are only stored when set; they act when
 * tryTransition next reads them. play skips the conditions and writes the new state's first values
 * at once.
 */
#include "platform/ui/animator.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/widgets.h"

namespace engine {

AnimationClip AnimationClip::slideIn(Vec2 fromOffset, float durationSec) {
  // The offset ends at zero, which is the element's own place.
  return {durationSec, AnimationWrap::Once, true, {{AnimatedProperty::UiOffset, Vec4(fromOffset, 0, 0), Vec4(0)}}};
}

AnimationClip AnimationClip::slideOut(Vec2 toOffset, float durationSec) {
  return {durationSec, AnimationWrap::Once, true, {{AnimatedProperty::UiOffset, Vec4(0), Vec4(toOffset, 0, 0)}}};
}

AnimationClip AnimationClip::fade(float fromAlpha, float toAlpha, float durationSec) {
  return {durationSec, AnimationWrap::Once, true, {{AnimatedProperty::UiAlpha, Vec4(fromAlpha), Vec4(toAlpha)}}};
}

AnimationClip AnimationClip::scalePulse(float peakScale, float periodSec) {
  // PingPong spends one clip duration in each direction, so the clip gets half the period: 0.8 s
  // means 0.4 s up and 0.4 s back.
  return {periodSec * 0.5f, AnimationWrap::PingPong, true,
          {{AnimatedProperty::UiScale, Vec4(1, 1, 0, 0), Vec4(peakScale, peakScale, 0, 0)}}};
}

AnimationClip AnimationClip::rotate(Vec3 fromEuler, Vec3 toEuler, float durationSec) {
  return {durationSec, AnimationWrap::Once, true,
          {{AnimatedProperty::LocalEuler, Vec4(fromEuler, 0), Vec4(toEuler, 0)}}};
}

void Animator::addState(std::string name, AnimationClip clip) {
  m_states.push_back({std::move(name), std::move(clip)});
  // Only enters the state; its values are first written by the next advance or play.
  if (m_current < 0) enter(0);
}

void Animator::addTransition(AnimatorTransition t) { m_transitions.push_back(std::move(t)); }

void Animator::addTriggerTransition(std::string from, std::string to, std::string trigger) {
  AnimatorTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.trigger = std::move(trigger);
  addTransition(std::move(t));
}

void Animator::addBoolTransition(std::string from, std::string to, std::string boolName, bool value) {
  AnimatorTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.boolName = std::move(boolName);
  t.boolValue = value;
  addTransition(std::move(t));
}

void Animator::addExitTransition(std::string from, std::string to) {
  AnimatorTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.afterFinish = true;
  addTransition(std::move(t));
}

void Animator::addTrigger(std::string name) {
  // Adding a name again keeps the existing trigger and whether it is set.
  if (!findTrigger(name)) m_triggers.push_back({std::move(name), false});
}

void Animator::addBool(std::string name, bool initial) {
  if (!findBool(name)) m_bools.push_back({std::move(name), initial});
}

Animator::Trigger* Animator::findTrigger(std::string_view name) {
  for (auto& t : m_triggers)
    if (t.name == name) return &t;
  return nullptr;
}

const Animator::Bool* Animator::findBool(std::string_view name) const {
  for (auto& b : m_bools)
    if (b.name == name) return &b;
  return nullptr;
}

// With duplicate names the earliest added state wins, and later ones cannot be reached by name.
int Animator::findState(std::string_view name) const {
  for (size_t i = 0; i < m_states.size(); ++i)
    if (m_states[i].name == name) return static_cast<int>(i);
  return -1;
}

void Animator::setTrigger(std::string_view name) {
  if (Trigger* t = findTrigger(name)) {
    t->set = true;
    return;
  }
  engine().log().warning(fmt::format("animator: unknown trigger \"{}\" on {}", name, object().textForm()));
}

void Animator::resetTrigger(std::string_view name) {
  if (Trigger* t = findTrigger(name)) t->set = false;
}

bool Animator::isTriggerSet(std::string_view name) const {
  for (auto& t : m_triggers)
    if (t.name == name) return t.set;
  return false;
}

void Animator::setBool(std::string_view name, bool value) {
  for (auto& b : m_bools)
    if (b.name == name) {
      b.value = value;
      return;
    }
  engine().log().warning(fmt::format("animator: unknown boolean \"{}\" on {}", name, object().textForm()));
}

bool Animator::getBool(std::string_view name) const {
  const Bool* b = findBool(name);
  return b && b->value;
}

const std::string& Animator::currentState() const {
  // Static, so the returned reference stays valid when there is no state to name.
  static const std::string none;
  return m_current < 0 ? none : m_states[m_current].name;
}

void Animator::play(std::string_view state) {
  const int i = findState(state);
  if (i < 0) {
    engine().log().warning(fmt::format("animator: unknown state \"{}\" on {}", state, object().textForm()));
    return;
  }
  enter(i);
  apply();
}

void Animator::enter(int state) {
  m_current = state;
  m_stateTime = 0;
}

// Takes the first transition whose conditions all hold. A failed condition moves on to the next
// one and changes nothing.
bool Animator::tryTransition() {
  for (const AnimatorTransition& t : m_transitions) {
    if (!t.from.empty() && (m_current < 0 || m_states[m_current].name != t.from)) continue;
    const int to = findState(t.to);
    if (to < 0) continue;
    Trigger* trig = nullptr;
    if (!t.trigger.empty()) {
      trig = findTrigger(t.trigger);
      if (!trig || !trig->set) continue;
    }
    // A transition from any state into the state already playing would restart it every
    // frame; only a trigger (a deliberate "again") may do that.
    if (t.from.empty() && to == m_current && !trig) continue;
    if (!t.boolName.empty()) {
      const Bool* b = findBool(t.boolName);
      if (!b || b->value != t.boolValue) continue;
    }
    // Measures one clip duration whatever the wrap: a Loop clip may leave after its first round, a
    // PingPong clip after its forward leg, at the far end.
    if (t.afterFinish && m_current >= 0 && m_stateTime < m_states[m_current].clip.durationSec) continue;
    // Used up only once every other condition has passed, so a trigger waiting for a boolean or
    // for the clip's end stays set.
    if (trig) trig->set = false;
    enter(to);
    return true;
  }
  return false;
}

void Animator::advance(float dtSec) {
  if (m_states.empty()) return;
  // Tested before time is added, so a finished clip shows its end pose before an exit transition
  // leaves it. A 0.5 s clip stepped by 0.25 s writes its end on the second advance and leaves on
  // the third.
  tryTransition();
  // A negative step counts as zero, so the state's time cannot run backwards.
  m_stateTime += std::max(dtSec, 0.0f);
  apply();
}

void Animator::onUpdate() noexcept {
  const Time& t = engine().time();
  advance(useUnscaledTime ? t.unscaledDeltaTime() : t.deltaTime());
}

namespace {
// Maps time in a state to the 0..1 blend between a track's two ends.
float clipPhase(const AnimationClip& c, float time) {
  // A clip without length is at its end from the start; this also avoids dividing by zero.
  if (c.durationSec <= 0) return 1;
  float u = time / c.durationSec;
  switch (c.wrap) {
    case AnimationWrap::Once: u = std::min(u, 1.0f); break;
    case AnimationWrap::Loop: u = u - std::floor(u); break;
    case AnimationWrap::PingPong: {
      const float m = std::fmod(u, 2.0f);
      // Folds the second half of each round trip back: with a 0.4 s clip, 0.6 s gives 1.5, which
      // becomes 0.5 on the way back.
      u = m <= 1 ? m : 2 - m;
      break;
    }
  }
  // Eased after the folding, so a PingPong clip slows at both ends in both directions.
  return c.smooth ? smoothStep01(u) : u;
}
}  // namespace

void Animator::apply() {
  if (m_current < 0) return;
  const AnimationClip& clip = m_states[m_current].clip;
  // A clip without tracks, such as idle, writes nothing, so the properties keep what the previous
  // clip left.
  if (clip.tracks.empty()) return;
  const float u = clipPhase(clip, m_stateTime);
  // May be null for a world prop: its UI tracks are then skipped while transform tracks still
  // apply.
  UiRect* rect = object().getComponent<UiRect>();
  Transform& tr = object().transform();
  for (const AnimationTrack& track : clip.tracks) {
    const Vec4 v = glm::mix(track.from, track.to, u);
    switch (track.property) {
      case AnimatedProperty::UiOffset:
        if (rect) rect->animatedOffset = {v.x, v.y};
        break;
      case AnimatedProperty::UiScale:
        if (rect) rect->scale = {v.x, v.y};
        break;
      case AnimatedProperty::UiAlpha:
        if (rect) rect->alpha = v.x;
        break;
      case AnimatedProperty::LocalPosition: tr.setLocalPosition(Vec3(v)); break;
      case AnimatedProperty::LocalEuler: tr.setLocalEulerAngles(Vec3(v)); break;
      case AnimatedProperty::LocalScale: tr.setLocalScale(Vec3(v)); break;
    }
  }
}

}  // namespace engine
