#pragma once
// The tips of the loading screens: short, true advice about the controls and the rules,
// shown one after another while a bar fills.

#include <span>
#include <string_view>

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class Text;
}

namespace offroad {

std::span<const std::string_view> loadingTips() noexcept;

// Shows the tips on `text` one after another, a new one every `seconds` of real time
// (a load can run at any time scale). Each time the screen comes up it starts from a
// different tip, taken from the frame count rather than the game's random numbers, which
// the game's own draws depend on.
class TipRotator : public engine::Component {
  ENGINE_COMPONENT(TipRotator)
 public:
  engine::Ref<engine::Text> text;
  float seconds = 3.5f;

  size_t current() const noexcept { return m_index; }

 protected:
  void onEnabled() noexcept override;
  void onUpdate() noexcept override;

 private:
  void show(size_t index) noexcept;
  size_t m_index = 0;
  float m_left = 0;
};

}  // namespace offroad
