#pragma once
// The speedometer of the in-level interface: the current vehicle's speed, in the unit
// the player chose (km/h or mph, read every frame so a change in the settings shows at
// once), and its gear ("R" in reverse). The texts are rewritten only when what they
// show changes.

#include <cstdint>
#include <string>

#include "platform/core/handle.h"
#include "platform/scene/component.h"
#include "state/extra_keys.h"

namespace engine {
class Text;
}

namespace offroad {

class GameController;

inline constexpr float MphPerKmh = 0.621371f;

// Whole units shown for a signed forward speed: backwards counts as well, rounded to
// the nearest unit; anything not finite reads as 0.
int32_t speedReading(float speedKmh, option_keys::SpeedUnit unit) noexcept;
// "1".."9", "R" for reverse; anything else "N".
std::string gearText(int gear);
const char* unitText(option_keys::SpeedUnit unit) noexcept;

class Speedometer : public engine::Component {
  ENGINE_COMPONENT(Speedometer)
 public:
  engine::Ref<engine::Text> speedText;
  engine::Ref<engine::Text> unitLabel;
  engine::Ref<engine::Text> gearLabel;
  // The scene's controller; empty: the running scene's.
  engine::Ref<GameController> controller;

 protected:
  void onUpdate() noexcept override;

 private:
  int32_t m_shownSpeed = -1;
  int m_shownGear = 0;
  int32_t m_shownUnit = -1;
};

}  // namespace offroad
