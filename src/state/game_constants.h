#pragma once
// Key names held as named constants for the few components that take them from here
// (the sound-effect players take `Sound`, the world dressing `SelectedSeason`). The
// keys "Music", "isFreeMode", "UnlockedLevels" and "SelectedEnvironment" are kept for
// completeness; nothing stores them.

#include <string_view>

#include "state/pref_keys.h"

namespace offroad {

class GameConstants {
 public:
  GameConstants() = delete;

  static constexpr std::string_view Sound = keys::Sound.name;
  static constexpr std::string_view Music = "Music";
  static constexpr std::string_view isFreeMode = "isFreeMode";
  static constexpr std::string_view TotalLevels = keys::TotalLevels.name;
  static constexpr std::string_view TotalCoins = keys::TotalCoins.name;
  static constexpr std::string_view SelectedLevel = keys::SelectedLevel.name;
  static constexpr std::string_view UnlockedLevels = "UnlockedLevels";
  static constexpr std::string_view SelectedSeason = keys::SelectedSeason.name;
  static constexpr std::string_view SelectedVehicle = keys::SelectedVehicle.name;
  static constexpr std::string_view SelectedEnvironment = "SelectedEnvironment";
};

}  // namespace offroad
