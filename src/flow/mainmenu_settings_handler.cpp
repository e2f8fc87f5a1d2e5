/*
 * Turns the stored quality and controls options into engine state and dialog markers. On the first
 * frame the stored options go through the same two setters that the buttons use: the quality
 * setter marks, applies and stores an option, the controls setter marks and stores one. The
 * cycling buttons step counters of their own and hand the result to those setters.
 */
#include "flow/mainmenu_settings_handler.h"

#include <fmt/format.h>

#include "flow/menu_helpers.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/vehicle/vehicle_controls.h"
#include "state/pref_keys.h"

namespace offroad {

namespace {
constexpr int FallbackQualityLevel = 1;
}  // namespace

std::optional<int> engineQualityLevelForOption(int32_t option) noexcept {
  for (const QualityOption& q : QualityOptions)
    if (q.option == option) return q.engineLevel;
  return std::nullopt;
}

// Stored option 3 selects engine level 0. An option outside the table, such as 7, only produces
// the warning, which names the level still in force.
void applyStoredQuality(engine::Engine& engine) {
  const int32_t option = keys::QualitySetting.read(engine.prefs());
  if (const std::optional<int> level = engineQualityLevelForOption(option)) {
    engine.app().setQualityLevel(*level, true);
  } else {
    engine.log().warning(fmt::format("settings: stored graphics quality option {} is not 1, 2 or 3; quality left at {}",
                                     option, engine.app().qualityLevel()));
  }
}

// Zero and negative values enter at 1, and values above 3 come back to 3, so the result is always
// an option that the table knows. Option 1 is never returned to from a valid option: 1, 2, 3, 2,
// 3.
int32_t nextQualityOption(int32_t option) noexcept {
  if (option <= 0) return 1;
  if (option == 1) return 2;
  if (option == 2) return 3;
  if (option == 3) return 2;
  return 3;
}

// Values below 1 give 1 and values above 2 give 2, so the result always passes the range check in
// ControlsSettingsFunctions.
int32_t nextControlsOption(int32_t option) noexcept {
  if (option < 1) return 1;
  if (option == 1) return 2;
  if (option == 2) return 1;
  return 2;
}

void MainmenuSettingsHandler::onFirstFrame() noexcept {
  auto& prefs = engine().prefs();
  const int32_t quality = keys::QualitySetting.read(prefs);
  const int32_t controls = keys::Controls.read(prefs);
  QualitySettingsFunctions(quality);
  // Both markers go off first because ControlsSettingsFunctions returns before touching them when
  // the stored option is neither 1 nor 2; otherwise whatever the scene had switched on would stay
  // visible.
  for (size_t i = 0; i < 2; ++i)
    setActiveChecked(*this, controlsMarker(i), false, fmt::format("ControlsSettingsSprite[{}]", i));
  ControlsSettingsFunctions(controls);
}

engine::Ref<engine::SceneObject> MainmenuSettingsHandler::controlsMarker(size_t i) const noexcept {
  return i < ControlsSettingsSprite.size() ? ControlsSettingsSprite[i] : engine::Ref<engine::SceneObject>();
}

void MainmenuSettingsHandler::showQualityMarker(size_t entry) noexcept {
  for (size_t i = 0; i < 3; ++i) {
    engine::SceneObject* button = i < QualitySettingsSprite.size() ? QualitySettingsSprite[i].get() : nullptr;
    engine::SceneObject* marker = button ? button->child(0) : nullptr;
    // A missing button or marker is logged and skipped, so the remaining markers still get their
    // state.
    if (!marker) {
      logMissing(*this, fmt::format("the marker of QualitySettingsSprite[{}]", i));
      continue;
    }
    marker->setActive(i == entry);
  }
}

void MainmenuSettingsHandler::showControlsMarker(size_t entry) noexcept {
  for (size_t i = 0; i < 2; ++i) {
    setActiveChecked(*this, controlsMarker(i), i == entry, fmt::format("ControlsSettingsSprite[{}]", i));
  }
}

// An option outside the table sets the fallback level 1 but leaves the markers and the store
// alone, so a bad value is never written back. Option 3 lights marker 2, sets engine level 0 and
// stores 3.
void MainmenuSettingsHandler::QualitySettingsFunctions(int32_t QualitySettingVal) noexcept {
  const std::optional<int> level = engineQualityLevelForOption(QualitySettingVal);
  if (!level) {
    engine().app().setQualityLevel(FallbackQualityLevel, true);
    return;
  }
  showQualityMarker(static_cast<size_t>(QualitySettingVal - 1));
  engine().app().setQualityLevel(*level, true);
  keys::QualitySetting.write(engine().prefs(), QualitySettingVal);
}

// Options 1 and 2 light marker 0 or 1 and are stored. Any other value turns the steering wheel off
// and leaves markers and store unchanged.
void MainmenuSettingsHandler::ControlsSettingsFunctions(int32_t QualitySettingVal) noexcept {
  if (QualitySettingVal != 1 && QualitySettingVal != 2) {
    engine::VehicleControls::useSteeringWheel = false;
    return;
  }
  showControlsMarker(static_cast<size_t>(QualitySettingVal - 1));
  keys::Controls.write(engine().prefs(), QualitySettingVal);
}

// The counter starts at 1 whatever is stored, so the first press on a visit selects 2, which is
// engine level 1.
void MainmenuSettingsHandler::QualitySettingsWrapper() noexcept {
  QualitySettingsVal = nextQualityOption(QualitySettingsVal);
  QualitySettingsFunctions(QualitySettingsVal);
}

void MainmenuSettingsHandler::ControlsSettingsWrapper() noexcept {
  ControlsSettingsVal = nextControlsOption(ControlsSettingsVal);
  ControlsSettingsFunctions(ControlsSettingsVal);
}

void MainmenuSettingsHandler::SelectCarControls(int32_t SetPref) noexcept {
  keys::CarControls.write(engine().prefs(), SetPref);
}

void MainmenuSettingsHandler::CloseSettingsDialogue() noexcept {
  setActiveChecked(*this, settingsparent, false, "settingsparent");
}

void MainmenuSettingsHandler::CloseDialogue() noexcept { object().setActive(false); }

}  // namespace offroad
