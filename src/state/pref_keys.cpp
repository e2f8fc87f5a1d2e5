/*
 * Moves typed preference values in and out of a PreferenceStore, giving each key's declared
 * default when nothing usable is stored. The key objects hold only a name and a default, so the
 * changing state is all in the store. An environment number selects three of these keys, which the
 * progress rules then read and write. The lookup table is built once from the same key constants,
 * and name searches scan it from the start.
 */
#include "state/pref_keys.h"

#include <algorithm>
#include <cmath>

#include "platform/core/value_text.h"
#include "platform/prefs/preference_store.h"

namespace offroad {

int32_t IntKey::read(const engine::PreferenceStore& prefs) const { return prefs.getInt(name, fallback); }
int32_t IntKey::read(const engine::PreferenceStore& prefs, int32_t otherFallback) const {
  return prefs.getInt(name, otherFallback);
}
void IntKey::write(engine::PreferenceStore& prefs, int32_t value) const { prefs.setInt(name, value); }


// Fetches the raw variant because the stored type decides the meaning: an integer 2 is a switch
// that is off, while a real 2.0 is a volume clamped to 1.
float AudioStateKey::read(const engine::PreferenceStore& prefs) const {
  const std::optional<engine::PrefValue> stored = prefs.value(name);
  if (!stored) return fallback;
  // NaN is tested first because std::clamp would return it unchanged. A stored 1.7 gives 1 and
  // -0.2 gives 0.
  if (const float* volume = std::get_if<float>(&*stored)) return std::isnan(*volume) ? fallback : std::clamp(*volume, 0.0f, 1.0f);
  if (const int32_t* state = std::get_if<int32_t>(&*stored)) {
    if (*state == 1) return 1.0f;
    // Any other integer, such as 3 or -1, falls through to the fallback.
    if (*state == 0 || *state == 2) return 0.0f;
  }
  return fallback;
}
void AudioStateKey::write(engine::PreferenceStore& prefs, float volume) const { prefs.setFloat(name, volume); }

std::string StringKey::read(const engine::PreferenceStore& prefs) const { return prefs.getString(name, fallback); }
void StringKey::write(engine::PreferenceStore& prefs, std::string_view value) const {
  prefs.setString(name, value);
}

namespace {

// The overload chosen by the key's C++ type sets the PrefType, so a row cannot disagree with its
// declaration.
PrefKeyInfo row(const IntKey& k) { return {k.name, PrefType::Int, engine::toText(k.fallback)}; }
PrefKeyInfo row(const StringKey& k) { return {k.name, PrefType::String, std::string(k.fallback)}; }
PrefKeyInfo row(const AudioStateKey& k) { return {k.name, PrefType::IntOrFloat, engine::toText(k.fallback)}; }

}  // namespace

const std::array<PrefKeyInfo, PrefKeyCount>& prefKeyTable() {
  using namespace keys;
  // Built on the first call and kept until exit, so callers may hold the reference. A new key
  // needs a row here and a higher PrefKeyCount: too many rows do not compile, but too few would
  // leave blank ones at the end.
  static const std::array<PrefKeyInfo, PrefKeyCount> table = {
      row(TotalCoins),
      row(FreeMode),
      row(EnvironmentType),
      row(WeatherType),
      row(SelectedLevel),
      row(SelectedLevelNew),
      row(SelectedLevelNew2),
      row(UnlockedLevelsCount),
      row(UnlockedLevelsCountNew),
      row(UnlockedLevelsTerrainCountNew),
      row(TotalLevels),
      row(TotalLevelsNew),
      row(TotalTerrainLevelsNew),
      row(SelectedVehicle),
      row(CurrentCar),
      row(SceneToLoad),
      row(CarControls),
      row(Controls),
      row(QualitySetting),
      row(AudioState),
      row(Sound),
      row(SelectedSeason),
      row(BindSteerLeft),
      row(BindSteerRight),
      row(BindThrottle),
      row(BindBrake),
      row(BindHandbrake),
      row(BindPadHandbrake),
      row(AppOpen),
      row(Splash),
      row(RemovedAds),
      row(GameplayRateUsCount),
      row(MainmenuRateusCount),
  };
  return table;
}

std::optional<PrefKeyInfo> findPrefKey(std::string_view name) {
  for (const auto& r : prefKeyTable())
    if (r.name == name) return r;
  return std::nullopt;
}

std::optional<EnvironmentKeys> environmentKeys(int32_t environmentType) {
  using namespace keys;
  switch (environmentType) {
    case 0: return EnvironmentKeys{SelectedLevel, UnlockedLevelsCount, TotalLevels};
    case 1: return EnvironmentKeys{SelectedLevelNew, UnlockedLevelsCountNew, TotalLevelsNew};
    // The names of this set share no common suffix, so the sets are listed rather than built from
    // the number.
    case 2: return EnvironmentKeys{SelectedLevelNew2, UnlockedLevelsTerrainCountNew, TotalTerrainLevelsNew};
    default: return std::nullopt;
  }
}

std::optional<EnvironmentKeys> currentEnvironmentKeys(const engine::PreferenceStore& prefs) {
  return environmentKeys(keys::EnvironmentType.read(prefs));
}

std::string vehicleUnlockKey(int32_t jeepNumer, std::string_view prefix, int32_t id) {
  return engine::toText(jeepNumer) + std::string(prefix) + engine::toText(id);
}

std::string lockKey(std::string_view prefix, int32_t id) { return std::string(prefix) + engine::toText(id); }

}  // namespace offroad
