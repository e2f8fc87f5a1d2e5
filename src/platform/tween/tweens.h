#pragma once
// Tweens: a value animated from where it is to a target over a time in game time,
// eased, with an action run once it arrives. One runner per engine, added on first use.
//
// Tweens advance at the start of each frame by that frame's game time, so a tween
// started during frame N first moves in frame N+1 and one of D seconds arrives in the
// frame whose accumulated game time reaches D (under the 1/60 s manual clock, a 5 s
// tween arrives 300 frames later). A slowed game slows them; time scale 0 stops them.
// A tween on the real clock runs in real time whatever the time scale: what stands for
// something outside the game (a loading bar) must not wait for a paused level.
//
// A killed tween stops where it is and its completion action never runs. A tween whose
// target was removed is dropped the same way.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/handle.h"
#include "platform/scene/engine.h"

namespace engine {

class Image;

enum class Ease {
  Linear,
  InQuad,     // starts slowly
  OutQuad,    // ends slowly (the default)
  InOutQuad,  // starts and ends slowly
};

// The eased fraction of `t` (0..1; values outside are clamped).
float easeValue(Ease ease, float t) noexcept;

// Identifies a tween for kill and isActive; 0 names none.
using TweenId = uint64_t;

// The time a tween advances by: the game's (scaled) or the real (unscaled) frame time.
enum class TweenClock { Game, Real };

class Tweens : public Subsystem {
 public:
  // The runner of `engine`, added the first time it is asked for.
  static Tweens& of(Engine& engine);

  // Animates a float from `from` to `to`. `apply` receives each new value; `target` is
  // the object whose removal drops the tween (may be null for none).
  TweenId animate(const Lifetime* target, float from, float to, double durationSec, std::function<void(float)> apply,
                  std::function<void()> onComplete = {}, Ease ease = Ease::OutQuad,
                  TweenClock clock = TweenClock::Game);

  // Animates `image`'s fill amount from its current value to `to`.
  TweenId fillAmount(Image& image, float to, double durationSec, std::function<void()> onComplete = {},
                     Ease ease = Ease::OutQuad, TweenClock clock = TweenClock::Game);

  // Runs `action` once after `delaySec` on `clock`, unless `target` is gone by then.
  TweenId delay(const Lifetime* target, double delaySec, std::function<void()> action,
                TweenClock clock = TweenClock::Game);

  // Stops a running tween; its completion action never runs. False when it was not running.
  bool kill(TweenId id);
  // Stops every running tween of `target`; returns how many.
  size_t killAll(const Lifetime& target);
  bool isActive(TweenId id) const;
  size_t activeCount() const;

  void onFrameStart(Engine& engine) override;

 private:
  struct Entry {
    TweenId id = 0;
    std::shared_ptr<LifeToken> target;  // null: no target to watch
    float from = 0;
    float to = 0;
    double durationSec = 0;
    double elapsedSec = 0;
    Ease ease = Ease::OutQuad;
    TweenClock clock = TweenClock::Game;
    std::function<void(float)> apply;
    std::function<void()> onComplete;
    bool killed = false;
  };
  bool targetGone(const Entry& e) const noexcept { return e.target && e.target->target == nullptr; }

  std::vector<Entry> m_running;
  std::vector<Entry> m_started;  // started while the running ones advance
  bool m_advancing = false;
  TweenId m_lastId = 0;
};

}  // namespace engine
