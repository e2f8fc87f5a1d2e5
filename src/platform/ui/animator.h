#pragma once
// Simple state animations driven by named triggers and booleans, for user-interface
// panels (slide in, slide out, fade, pulse) and world props (a barrier arm, an animal
// falling over). Each state plays a clip; transitions move between states when their
// trigger is set and their boolean condition holds. A set trigger stays set until a
// transition uses it. Unknown trigger and boolean names are logged and ignored.
// Animators advance in game time (optionally in real time) during the per-frame calls.

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace engine {

enum class AnimatedProperty {
  UiOffset,       // UiRect::animatedOffset (x, y), canvas units
  UiScale,        // UiRect::scale (x, y)
  UiAlpha,        // UiRect::alpha (x)
  LocalPosition,  // the transform's local position (x, y, z)
  LocalEuler,     // the transform's local Euler angles in degrees (x, y, z)
  LocalScale,     // the transform's local scale (x, y, z)
};

enum class AnimationWrap {
  Once,      // plays to the end and holds the last value
  Loop,      // starts again from the beginning
  PingPong,  // plays forwards, then backwards, and so on
};

struct AnimationTrack {
  AnimatedProperty property = AnimatedProperty::UiAlpha;
  Vec4 from{0};  // components used as the property needs (x; x, y; or x, y, z)
  Vec4 to{0};
};

struct AnimationClip {
  float durationSec = 0.3f;
  AnimationWrap wrap = AnimationWrap::Once;
  bool smooth = true;  // eases in and out; false: linear
  std::vector<AnimationTrack> tracks;

  // The element moves from `fromOffset` (canvas units) to its place.
  static AnimationClip slideIn(Vec2 fromOffset, float durationSec = 0.3f);
  // The element moves from its place to `toOffset`.
  static AnimationClip slideOut(Vec2 toOffset, float durationSec = 0.3f);
  static AnimationClip fade(float fromAlpha, float toAlpha, float durationSec = 0.3f);
  // Grows to `peakScale` and back, over and over.
  static AnimationClip scalePulse(float peakScale = 1.08f, float periodSec = 0.8f);
  // Turns the object's local Euler angles from one pose to another.
  static AnimationClip rotate(Vec3 fromEuler, Vec3 toEuler, float durationSec = 0.5f);
  // Holds still (a resting state).
  static AnimationClip idle() { return {0, AnimationWrap::Once, false, {}}; }
};

struct AnimatorTransition {
  std::string from;     // state name; empty: from any state
  std::string to;       // state name
  std::string trigger;  // must be set (and is used up); empty: no trigger needed
  std::string boolName; // when not empty, that boolean must equal boolValue
  bool boolValue = true;
  bool afterFinish = false;  // also waits until the current clip has played once through
};

class Animator : public Component {
  ENGINE_COMPONENT(Animator)
 public:
  bool useUnscaledTime = false;

  // The first state added is where the animator starts.
  void addState(std::string name, AnimationClip clip);
  // Transitions are tried in the order added; at most one is taken per frame.
  void addTransition(AnimatorTransition transition);
  // Shorthands; an empty `from` means any state.
  void addTriggerTransition(std::string from, std::string to, std::string trigger);
  void addBoolTransition(std::string from, std::string to, std::string boolName, bool value);
  // Taken once the clip of `from` has played through.
  void addExitTransition(std::string from, std::string to);
  void addTrigger(std::string name);
  void addBool(std::string name, bool initial = false);

  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  bool isTriggerSet(std::string_view name) const;
  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;

  // Current state name (empty before any state was added) and seconds spent in it.
  const std::string& currentState() const;
  float stateTimeSec() const noexcept { return m_stateTime; }
  // Jumps to a state now and starts its clip from the beginning.
  void play(std::string_view state);
  // Takes a due transition, advances the clip by `dtSec` and writes its values.
  void advance(float dtSec);

 protected:
  void onUpdate() noexcept override;

 private:
  struct State {
    std::string name;
    AnimationClip clip;
  };
  struct Trigger {
    std::string name;
    bool set = false;
  };
  struct Bool {
    std::string name;
    bool value = false;
  };
  int findState(std::string_view name) const;
  Trigger* findTrigger(std::string_view name);
  const Bool* findBool(std::string_view name) const;
  bool tryTransition();
  void enter(int state);
  void apply();

  std::vector<State> m_states;
  std::vector<AnimatorTransition> m_transitions;
  std::vector<Trigger> m_triggers;
  std::vector<Bool> m_bools;
  int m_current = -1;
  float m_stateTime = 0;
};

}  // namespace engine
