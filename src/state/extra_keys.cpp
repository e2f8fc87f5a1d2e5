/*
 * Moves options between the game and a preference store, checking type and range on reading and
 * range on writing, so a bad stored value never reaches a caller. It also builds the names of the
 * per-level records and lists the keys with their types.
 */
#include "state/extra_keys.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "platform/prefs/preference_store.h"

namespace offroad {

float FloatOptionKey::read(const engine::PreferenceStore& prefs) const {
  const std::optional<engine::PrefValue> stored = prefs.value(name);
  if (!stored) return fallback;
  // The stored type must match exactly: an integer under this name is not converted but gives the
  // fallback.
  const float* v = std::get_if<float>(&*stored);
  // NaN has to be caught before the clamp, which compares false on both sides and would return it
  // unchanged.
  if (!v || std::isnan(*v)) return fallback;
  return std::clamp(*v, lo, hi);
}

void FloatOptionKey::write(engine::PreferenceStore& prefs, float value) const {
  prefs.setFloat(name, std::isnan(value) ? fallback : std::clamp(value, lo, hi));
}

int32_t ChoiceKey::read(const engine::PreferenceStore& prefs) const {
  const std::optional<engine::PrefValue> stored = prefs.value(name);
  if (!stored) return fallback;
  const int32_t* v = std::get_if<int32_t>(&*stored);
  return v && *v >= 0 && *v < count ? *v : fallback;
}

void ChoiceKey::write(engine::PreferenceStore& prefs, int32_t value) const {
  // An invalid choice leaves the earlier stored value in place.
  if (value >= 0 && value < count) prefs.setInt(name, value);
}

// Environment 1, level 12 gives "BestTimeLeft_E1_L12". Saved records are found by this exact text,
// so changing the format loses them.
std::string bestTimeLeftKey(int32_t environment, int32_t level) {
  return fmt::format("BestTimeLeft_E{}_L{}", environment, level);
}
std::string bestRunTimeKey(int32_t environment, int32_t level) {
  return fmt::format("BestRunTime_E{}_L{}", environment, level);
}
std::string starsKey(int32_t environment, int32_t level) { return fmt::format("Stars_E{}_L{}", environment, level); }

std::span<const ExtraKeyInfo> extraKeyTable() {
  using namespace option_keys;
  // Static because the returned span only points at the array.
  static const std::array<ExtraKeyInfo, 13> table = {{
      {SpeedUnitChoice.name, PrefType::Int},
      {GhostCar.name, PrefType::Int},
      {SteeringSensitivity.name, PrefType::Float},
      {SteeringReturn.name, PrefType::Float},
      {ControlsSize.name, PrefType::Float},
      {ControlsOpacity.name, PrefType::Float},
      {LeftHanded.name, PrefType::Int},
      {CameraViewChoice.name, PrefType::Int},
      {Vibration.name, PrefType::Int},
      {WatchReplayKey.name, PrefType::Int},
      {"BestTimeLeft_E0_L0", PrefType::Float},
      {"BestRunTime_E0_L0", PrefType::Float},
      {"Stars_E0_L0", PrefType::Int},
  }};
  return table;
}

}  // namespace offroad
