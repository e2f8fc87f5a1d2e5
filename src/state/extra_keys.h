#pragma once
// The preference keys of what the game offers beyond its core progress: the player's
// driving options and the per-level records (best time left, its run time, stars).
// They sit beside the core keys of pref_keys.h, share no name with them and are never
// written by the core rules; each has one declaration here with the default its
// readers pass and, for options, the range a stored value is held to.
//
// Index: [Section] Key types, [Section] Options, [Section] Records, [Section] Table.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "state/pref_keys.h"

namespace engine {
class PreferenceStore;
}

namespace offroad {

// [Section] Key types

// A real option kept within lo..hi: a value written from outside the game (or by an
// older build) outside the range reads as the nearest bound, NaN or another type as
// the default.
struct FloatOptionKey {
  std::string_view name;
  float fallback = 0;
  float lo = 0;
  float hi = 1;
  float read(const engine::PreferenceStore& prefs) const;
  void write(engine::PreferenceStore& prefs, float value) const;  // clamped first
};

// A choice among `count` options 0..count-1; anything else reads as the default.
struct ChoiceKey {
  std::string_view name;
  int32_t fallback = 0;
  int32_t count = 2;
  int32_t read(const engine::PreferenceStore& prefs) const;
  void write(engine::PreferenceStore& prefs, int32_t value) const;  // out of range: not written
};

// [Section] Options
namespace option_keys {

enum class SpeedUnit : int32_t {
  Kmh = 0,  // kilometres per hour
  Mph = 1,  // miles per hour
};

enum class CameraView : int32_t {
  ChaseNear = 0,  // the chase camera at its usual distance
  ChaseFar = 1,   // further back and higher, more of the track in view
  Bonnet = 2,     // on the bonnet, looking ahead
};

inline constexpr ChoiceKey SpeedUnitChoice{"SpeedUnit", 0, 2};
// 1: the best run's ghost drives beside the player.
inline constexpr ChoiceKey GhostCar{"GhostCar", 1, 2};
// How fast the front wheels turn towards the input, times the vehicle's own rate.
inline constexpr FloatOptionKey SteeringSensitivity{"SteeringSensitivity", 1.0f, 0.5f, 1.5f};
// How fast the wheels (and the on-screen wheel) come back to centre on release.
inline constexpr FloatOptionKey SteeringReturn{"SteeringReturn", 1.0f, 0.5f, 1.5f};
// Scale of the on-screen driving controls.
inline constexpr FloatOptionKey ControlsSize{"ControlsSize", 1.0f, 0.8f, 1.25f};
// Opacity of the on-screen driving controls while not pressed (pressed ones are opaque).
inline constexpr FloatOptionKey ControlsOpacity{"ControlsOpacity", 0.65f, 0.3f, 1.0f};
// 1: steering on the right, pedals on the left.
inline constexpr ChoiceKey LeftHanded{"LeftHanded", 0, 2};
inline constexpr ChoiceKey CameraViewChoice{"CameraView", 0, 3};
// 1: a controller that can rumble does, on impacts and checkpoints.
inline constexpr ChoiceKey Vibration{"Vibration", 1, 2};

}  // namespace option_keys

// Set by the level grid's replay button, cleared by the gameplay scene that reads it:
// the next gameplay load replays the selected level's best run instead of playing it.
inline constexpr IntKey WatchReplayKey{"WatchReplay", 0};

// [Section] Records
// Per environment (0..2, as "EnvironmentType") and level number.

std::string bestTimeLeftKey(int32_t environment, int32_t level);  // real, seconds
std::string bestRunTimeKey(int32_t environment, int32_t level);   // real, seconds
std::string starsKey(int32_t environment, int32_t level);         // integer, 0..3

// [Section] Table

struct ExtraKeyInfo {
  std::string_view name;  // for the per-level records, the key of environment 0, level 0
  PrefType type;
};
// Every key above, for the test that holds them apart from the core keys.
std::span<const ExtraKeyInfo> extraKeyTable();

}  // namespace offroad
