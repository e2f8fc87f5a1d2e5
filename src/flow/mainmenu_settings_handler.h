#pragma once
// The main menu's settings dialog: three graphics quality options and two control
// options, each stored in the preference store and shown by a marker, and the
// vehicle controls choice read by the level controller.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/scene/component.h"

namespace engine {
class Engine;
}

namespace offroad {

// The graphics options of the settings dialog, in button order: the option stored in
// "QualitySetting", the engine quality level it selects and its caption.
struct QualityOption {
  int32_t option;
  int engineLevel;
  const char* caption;
};
inline constexpr QualityOption QualityOptions[] = {{1, 2, "High"}, {2, 1, "Medium"}, {3, 0, "Low"}};

// Engine quality level of a quality option (QualityOptions); other options have none.
std::optional<int> engineQualityLevelForOption(int32_t option) noexcept;
// Applies the stored "QualitySetting" to the engine as the game starts, so a player who
// chose a lower quality does not run at the best one until the settings dialog opens.
// An option the dialog would not accept leaves the engine's level as it is (logged).
// The store is not written.
void applyStoredQuality(engine::Engine& engine);
// The option the quality button goes to from `option`; from 1 it alternates 2, 3, 2...
int32_t nextQualityOption(int32_t option) noexcept;
// The option the controls button goes to from `option`: 1 and 2 swap.
int32_t nextControlsOption(int32_t option) noexcept;

class MainmenuSettingsHandler : public engine::Component {
  ENGINE_COMPONENT(MainmenuSettingsHandler)
 public:
  // Option of the cycling quality button; 1 on every visit, not loaded from the store.
  int32_t QualitySettingsVal = 1;
  // Option of the cycling controls button; 1 on every visit.
  int32_t ControlsSettingsVal = 1;
  // The three quality option buttons in option order 1, 2, 3; child 0 of each is its marker.
  std::vector<engine::Ref<engine::SceneObject>> QualitySettingsSprite;
  // The two control option markers, in option order 1, 2.
  std::vector<engine::Ref<engine::SceneObject>> ControlsSettingsSprite;
  // Root of the dialog.
  engine::Ref<engine::SceneObject> settingsparent;

  void QualitySettingsFunctions(int32_t QualitySettingVal) noexcept;
  void ControlsSettingsFunctions(int32_t QualitySettingVal) noexcept;
  void QualitySettingsWrapper() noexcept;
  void ControlsSettingsWrapper() noexcept;
  // 0 arrow buttons, 1 steering wheel.
  void SelectCarControls(int32_t SetPref) noexcept;
  void CloseSettingsDialogue() noexcept;
  void CloseDialogue() noexcept;

 protected:
  void onFirstFrame() noexcept override;

 private:
  void showQualityMarker(size_t entry) noexcept;
  void showControlsMarker(size_t entry) noexcept;
  // Entry i of ControlsSettingsSprite, or empty when the scene gave fewer.
  engine::Ref<engine::SceneObject> controlsMarker(size_t i) const noexcept;
};

}  // namespace offroad
