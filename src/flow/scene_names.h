#pragma once
// The scene names the game loads by, and the persistent loading screen's bar times.
// Names are exact and case-sensitive; the gameplay scene answers to both "Gameplay"
// and "GamePlay" (the second is registered as an alias of the first).

#include <string_view>

namespace offroad::scenes {

inline constexpr std::string_view Splash = "Splash";  // build index 0: the first scene
inline constexpr std::string_view MainMenu = "MainMenu";
inline constexpr std::string_view Loading = "Loading";
inline constexpr std::string_view VehicleSelection = "VehicleSelection";
inline constexpr std::string_view LevelSelection = "LevelSelection";
inline constexpr std::string_view Gameplay = "Gameplay";
inline constexpr std::string_view GameplayAlias = "GamePlay";

inline constexpr double LongBarSec = 12.0;   // the gameplay scene and the garage
inline constexpr double ShortBarSec = 5.0;   // everything else
inline constexpr double LoadingSceneShortSec = 8.0;
inline constexpr double LoadingSceneLongSec = 12.0;

// Bar time of the persistent loading screen: 12 s for exactly "Gameplay" or
// "VehicleSelection", else 5 s (so "GamePlay" gets 5 s).
constexpr double loadingBarTimeSec(std::string_view sceneName) noexcept {
  return sceneName == Gameplay || sceneName == VehicleSelection ? LongBarSec : ShortBarSec;
}

}  // namespace offroad::scenes
