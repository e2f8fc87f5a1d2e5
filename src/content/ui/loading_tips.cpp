/*
 * Keeps a fixed table of tips and steps a text widget through it. Enabling the rotator picks a
 * start index and empties the timer; the next update finds the timer run out, moves on by one and
 * writes the text, which refills the timer.
 */
#include "content/ui/loading_tips.h"

#include <array>
#include <string>

#include "platform/scene/engine.h"
#include "platform/ui/widgets.h"

namespace offroad {

namespace {

constexpr std::array<std::string_view, 12> Tips{
    "Tip: ease off the throttle before a steep drop.",
    "Tip: low gear and steady throttle climb the steepest hills.",
    "Tip: T switches between front, rear and all-wheel drive; all-wheel grips best in mud and snow.",
    "Tip: on your roof or stuck? R puts the vehicle back on its wheels.",
    "Tip: the handbrake (Space or the lever) swings the tail round tight bends.",
    "Tip: the arrow above the vehicle points the way to the next checkpoint.",
    "Tip: time bonuses on the track add seconds to the countdown.",
    "Tip: a completed level pays 250 coins and opens the next one.",
    "Tip: short of coins? Watch a video in the garage for 500 more.",
    "Tip: V shows the rear view, H sounds the horn, L the siren where there is one.",
    "Tip: complete five levels of the first world to open free drive from the level grid.",
    "Tip: Escape pauses the level; restart or go home from the pause menu.",
};

}  // namespace

std::span<const std::string_view> loadingTips() noexcept { return Tips; }

// The tip goes up at the next update: the text may be wired after the component is made.
void TipRotator::onEnabled() noexcept {
  // One step behind the wanted tip, because the first update adds one: at frame 30 this gives (30
  // + 11) % 12 = 5, and the update then shows index 6, which is 30 % 12. Adding the size before
  // taking one off keeps frame 0 from going below zero.
  m_index = static_cast<size_t>((engine().time().frameCount() + Tips.size() - 1) % Tips.size());
  m_left = 0;
}

void TipRotator::onUpdate() noexcept {
  m_left -= engine().time().unscaledDeltaTime();
  if (m_left <= 0) show((m_index + 1) % Tips.size());
}

void TipRotator::show(size_t index) noexcept {
  m_index = index;
  m_left = seconds;
  if (engine::Text* t = text.get()) t->text = std::string(Tips[index]);
}

}  // namespace offroad
