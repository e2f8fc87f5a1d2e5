#pragma once
// Calls the player back: clears the game's pending notifications once when it starts,
// then schedules two more on every pause and every resume of the application, one a
// day later about new vehicles and one two days later about new levels.

#include <cstdint>
#include <string>

#include "platform/scene/component.h"

namespace offroad {

class PushNotification : public engine::Component {
  ENGINE_COMPONENT(PushNotification)
 public:
  static constexpr int32_t VehiclesDelaySec = 86400;
  static constexpr int32_t LevelsDelaySec = 172800;
  static constexpr const char* VehiclesText = "New Vehicles Have Been Added! Go Check Out!";
  static constexpr const char* LevelsText = "Did You check out the New Levels!";

  void CancelAllNotif();
  void ScheduleNormalNotif(int32_t secondsDelay, const std::string& title, const std::string& body);

 protected:
  void onFirstFrame() noexcept override;
  void onApplicationPause(bool paused) noexcept override;
};

}  // namespace offroad
