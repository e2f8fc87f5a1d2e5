#pragma once
// Every preference key the game stores, declared once: its exact name, its value type
// and the default its readers pass. The progress rules (progress.h) and every screen
// read and write through these declarations. Keys built at run time (vehicle and lock
// keys) and the three per-environment key sets are here too.
//
// Index: [Section] Key types, [Section] Keys, [Section] Table, [Section] Environment
// key sets, [Section] Run-time keys.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class PreferenceStore;
}

namespace offroad {

// [Section] Key types

enum class PrefType {
  Int,         // 32-bit signed integer
  Float,       // 32-bit real
  String,
  IntOrFloat,  // written as either; its reader takes whichever was written
};

// A key whose readers get `fallback` when it is absent (or holds another type).
struct IntKey {
  std::string_view name;
  int32_t fallback = 0;
  int32_t read(const engine::PreferenceStore& prefs) const;
  // For the readers that pass a default of their own.
  int32_t read(const engine::PreferenceStore& prefs, int32_t otherFallback) const;
  void write(engine::PreferenceStore& prefs, int32_t value) const;
};

// "AudioState", the one key written with two types: a real (the master volume, by the
// volume controls) or an integer (a sound switch: 1 on; 2 off from the toggle and the
// two-button selector, 0 off from the mute buttons). Read as the volume it stands for,
// whichever type wrote it; a switched-off sound must stay off.
struct AudioStateKey {
  std::string_view name;
  float fallback = 1;  // absent, or an integer no switch writes
  // The volume, 0..1: a real as stored (clamped), an integer as its switch state.
  float read(const engine::PreferenceStore& prefs) const;
  // Stores a volume, as a real.
  void write(engine::PreferenceStore& prefs, float volume) const;
};

struct StringKey {
  std::string_view name;
  std::string_view fallback;
  std::string read(const engine::PreferenceStore& prefs) const;
  void write(engine::PreferenceStore& prefs, std::string_view value) const;
};

// [Section] Keys
// The default below is the one every reader of the key passes, unless the comment
// names another.
namespace keys {

inline constexpr IntKey TotalCoins{"TotalCoins", 0};  // coin balance; 500 on the first run
inline constexpr IntKey FreeMode{"FreeMode", 0};      // 1 free driving, 0 level based
inline constexpr IntKey EnvironmentType{"EnvironmentType", 0};  // 0, 1 or 2
inline constexpr IntKey WeatherType{"WeatherType", 0};          // 0 clear, 1 rain, 2 dust storm

// Per-environment level progress (see environmentKeys below).
inline constexpr IntKey SelectedLevel{"SelectedLevel", 0};          // 0-based level to play
inline constexpr IntKey SelectedLevelNew{"SelectedLevelNew", 0};
inline constexpr IntKey SelectedLevelNew2{"SelectedLevelNew2", 0};
inline constexpr IntKey UnlockedLevelsCount{"UnlockedLevelsCount", 0};  // highest open level
inline constexpr IntKey UnlockedLevelsCountNew{"UnlockedLevelsCountNew", 0};
inline constexpr IntKey UnlockedLevelsTerrainCountNew{"UnlockedLevelsTerrainCountNew", 0};
// Level grid size. The in-level next-level step reads "TotalLevels" with 10 instead
// (NextLevelBoundFallback in progress.h).
inline constexpr IntKey TotalLevels{"TotalLevels", 0};
inline constexpr IntKey TotalLevelsNew{"TotalLevelsNew", 0};
inline constexpr IntKey TotalTerrainLevelsNew{"TotalTerrainLevelsNew", 0};

inline constexpr IntKey SelectedVehicle{"SelectedVehicle", 0};  // index into the vehicle lists
inline constexpr IntKey CurrentCar{"CurrentCar", 0};  // last locked vehicle on show; never read
inline constexpr StringKey SceneToLoad{"SceneToLoad", "GamePlay"};  // where "Loading" goes on to
inline constexpr IntKey CarControls{"CarControls", 0};  // 0 arrow buttons, other: steering wheel
inline constexpr IntKey Controls{"Controls", 1};        // marked control option, 1 or 2
inline constexpr IntKey QualitySetting{"QualitySetting", 1};  // option 1..3 = quality 2..0
// Master volume 0..1 when written as a real; 1/2 or 1/0 switches when written as an
// integer (see AudioStateKey).
inline constexpr AudioStateKey AudioState{"AudioState", 1.0f};
inline constexpr IntKey Sound{"Sound", 1};                    // effects play only while 1
inline constexpr IntKey SelectedSeason{"SelectedSeason", 0};  // 0 winter, other: desert

// Driving keys the player moved (flow/key_bindings.h): keyboard places by their US names,
// the controller's button as "Gamepad <button>".
inline constexpr StringKey BindSteerLeft{"BindSteerLeft", "A"};
inline constexpr StringKey BindSteerRight{"BindSteerRight", "D"};
inline constexpr StringKey BindThrottle{"BindThrottle", "W"};
inline constexpr StringKey BindBrake{"BindBrake", "S"};
inline constexpr StringKey BindHandbrake{"BindHandbrake", "Space"};
inline constexpr StringKey BindPadHandbrake{"BindPadHandbrake", "Gamepad A"};

// Markers: written at their moment, read by nothing.
inline constexpr IntKey AppOpen{"AppOpen", 0};
inline constexpr IntKey Splash{"Splash", 0};
inline constexpr IntKey RemovedAds{"RemovedAds", 0};
inline constexpr IntKey GameplayRateUsCount{"GameplayRateUsCount", 0};
inline constexpr IntKey MainmenuRateusCount{"MainmenuRateusCount", 0};

}  // namespace keys

// [Section] Table

// One row per stored key, for tools, scripts and the tests that check the table.
struct PrefKeyInfo {
  std::string_view name;
  PrefType type;
  std::string readerDefault;  // as text, by the value text rule
};

inline constexpr size_t PrefKeyCount = 33;
// Every key above, in the order above.
const std::array<PrefKeyInfo, PrefKeyCount>& prefKeyTable();
// The row of `name`, or none for a name the game does not store (exact match).
std::optional<PrefKeyInfo> findPrefKey(std::string_view name);

// [Section] Environment key sets

// The three keys that hold one environment's level progress.
struct EnvironmentKeys {
  IntKey selectedLevel;
  IntKey unlockedLevels;
  IntKey levelCount;
};

// The key set of environment 0, 1 or 2; none for any other value.
std::optional<EnvironmentKeys> environmentKeys(int32_t environmentType);
// The key set of the stored "EnvironmentType" (default 0); none when it is outside 0..2.
std::optional<EnvironmentKeys> currentEnvironmentKeys(const engine::PreferenceStore& prefs);

// [Section] Run-time keys

// Unlock key of a garage vehicle: number, prefix and id joined without separators
// (1, "V", 3 gives "1V3"). Holds 1 once bought.
std::string vehicleUnlockKey(int32_t jeepNumer, std::string_view prefix, int32_t id);
// Key of a `Lock` item: prefix then id ("Wheel", 2 gives "Wheel2"). Non-zero once bought.
std::string lockKey(std::string_view prefix, int32_t id);

}  // namespace offroad
