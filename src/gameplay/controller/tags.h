#pragma once
// Object tags the gameplay code tests. Comparisons are exact and case-sensitive.

#include <string_view>

namespace offroad::tags {

inline constexpr std::string_view PlayerCar = "PlayerCar";            // the player's vehicle
inline constexpr std::string_view Player = "Player";                  // the player
inline constexpr std::string_view PlayerCollider = "PlayerCollider";  // a collider object of the player
inline constexpr std::string_view Ground = "Ground";                  // ground that fails the level on impact
inline constexpr std::string_view GroundCollider = "GroundCollider";  // ground volume that fails the level
inline constexpr std::string_view CheckPoint = "CheckPoint";
inline constexpr std::string_view Finish = "Finish";
inline constexpr std::string_view LevelEndCinematics = "LevelEndCinematics";

}  // namespace offroad::tags
