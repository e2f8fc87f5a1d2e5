/*
 * Builds a hidden dialog of option rows and carries out their steps. rows() pairs each key with
 * two closures, one reading its text and one moving its value; optionRow lays a row out and copies
 * the closures into its OptionStepper. A click on "<" or ">" goes through stepBy to the key's
 * write, then refresh reads the key back for the text. The preference store holds the value; the
 * row keeps no copy of it.
 */
#include "content/ui/options_dialog.h"

#include <array>
#include <cmath>
#include <span>

#include <fmt/format.h>

#include "content/ui/menu_widgets.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/widgets.h"
#include "state/extra_keys.h"

namespace offroad {

void OptionStepper::stepBy(int direction) {
  if (option.step) option.step(engine().prefs(), direction);
  refresh();
}

// Also runs from onEnabled. The checks allow for a call before optionRow has set the option and
// the label, which it does after adding the component.
void OptionStepper::refresh() {
  if (engine::Text* t = value.get(); t && option.show) t->text = option.show(engine().prefs());
}

namespace {

using engine::SceneObject;
using engine::Vec2;
namespace anchor = ui::anchor;

// A choice among named options; steps go round.
OptionStep choice(const ChoiceKey& key, std::span<const char* const> names) {
  // The closures keep the key's address and a view of the names, so both must outlive the dialog.
  // The stored value indexes the names directly, so each value the key can read as needs a name.
  return {[&key, names](const engine::PreferenceStore& p) { return std::string(names[static_cast<size_t>(key.read(p))]); },
          [&key](engine::PreferenceStore& p, int direction) {
            // Adding count keeps a step back from going negative: with 3 choices, back from 0
            // gives (0 - 1 + 3) % 3 = 2.
            key.write(p, (key.read(p) + direction + key.count) % key.count);
          }};
}

// A real option in steps of `step`, shown as a percentage; steps stop at the ends.
OptionStep percent(const FloatOptionKey& key, float step) {
  return {[&key](const engine::PreferenceStore& p) {
            return fmt::format("{} %", static_cast<int>(std::lround(key.read(p) * 100)));
          },
          [&key, step](engine::PreferenceStore& p, int direction) {
            // Rounding to whole steps first brings an off-grid value back to the grid and keeps
            // float error from building up: 0.83 in steps of 0.1 counts as 8, so a step up writes
            // 0.9.
            const float steps = std::round(key.read(p) / step) + static_cast<float>(direction);
            key.write(p, steps * step);
          }};
}

// The position in each table is the stored value, so reordering names changes what saved options
// mean.
constexpr std::array<const char*, 2> SpeedUnits{"km/h", "mph"};
constexpr std::array<const char*, 2> OffOn{"Off", "On"};
constexpr std::array<const char*, 3> CameraViews{"Chase", "Far chase", "Bonnet"};

struct Row {
  const char* name;
  const char* caption;
  OptionStep option;
};

std::vector<Row> rows() {
  using namespace option_keys;
  return {
      {"SpeedUnit", "Speed unit", choice(SpeedUnitChoice, SpeedUnits)},
      {"CameraView", "Camera", choice(CameraViewChoice, CameraViews)},
      {"SteeringSensitivity", "Steering", percent(SteeringSensitivity, 0.1f)},
      {"SteeringReturn", "Steering return", percent(SteeringReturn, 0.1f)},
      {"ControlsSize", "Controls size", percent(ControlsSize, 0.05f)},
      {"ControlsOpacity", "Controls opacity", percent(ControlsOpacity, 0.05f)},
      {"LeftHanded", "Left-handed", choice(LeftHanded, OffOn)},
      {"GhostCar", "Best run's ghost", choice(GhostCar, OffOn)},
      {"Vibration", "Vibration", choice(Vibration, OffOn)},
  };
}

constexpr Vec2 CardSize{1200, 680};
constexpr float ColumnWidth = 560;
constexpr float RowPitch = ui::MinTouch + 12;
constexpr float FirstRowTop = -112;
// Nine rows leave the fifth place on the right free, 544 to 640 units down. DONE sits there (556
// to 652), so a tenth row would overlap it.
constexpr int RowsPerColumn = 5;
constexpr float ValueWidth = 168;

void optionRow(SceneObject& card, const Row& row, int index) {
  const int column = index / RowsPerColumn;
  const float x = 36 + (ColumnWidth + 36) * static_cast<float>(column);
  const float top = FirstRowTop - RowPitch * static_cast<float>(index % RowsPerColumn);
  SceneObject& box = ui::box(card, row.name, anchor::TopLeft, {x, top}, {ColumnWidth, ui::MinTouch});
  // The caption gets what the two buttons, the value and a gap of 8 leave: 560 - 192 - 168 - 8 =
  // 192 units.
  ui::label(box, "Caption", row.caption, ui::type::Body, true, anchor::Left, {0, 0},
            {ColumnWidth - 2 * ui::MinTouch - ValueWidth - 8, 40}, engine::TextAlign::Left);
  auto& stepper = box.addComponent<OptionStepper>();
  stepper.option = row.option;
  engine::Ref<OptionStepper> ref(&stepper);
  ui::button(box, "Less", "<", ui::ButtonStyle::Round, anchor::Right, {-(ui::MinTouch + ValueWidth), 0},
             {ui::MinTouch, ui::MinTouch}, [ref] {
               if (OptionStepper* s = ref.get()) s->stepBy(-1);
             });
  SceneObject& value = ui::box(box, "Value", anchor::Right, {-ui::MinTouch, 0}, {ValueWidth, ui::MinTouch});
  stepper.value = &ui::label(value, "Text", "", ui::type::Body, true, anchor::Center, {0, 0}, {ValueWidth, 40});
  ui::button(box, "More", ">", ui::ButtonStyle::Round, anchor::Right, {0, 0}, {ui::MinTouch, ui::MinTouch}, [ref] {
    if (OptionStepper* s = ref.get()) s->stepBy(1);
  });
}

}  // namespace

namespace ui {

SceneObject& optionsDialog(SceneObject& canvas, SceneObject& returnTo) {
  SceneObject& dialog = stretch(canvas, "OptionsDialog");
  SceneObject& card = dialogCard(dialog, CardSize, "Driving options");
  const std::vector<Row> all = rows();
  for (size_t i = 0; i < all.size(); ++i) optionRow(card, all[i], static_cast<int>(i));
  engine::Ref<SceneObject> self(&dialog), back(&returnTo);
  auto& done = button(card, "OptionsDoneButton", "DONE", ButtonStyle::Primary, anchor::BottomRight, {-36, 28},
                      {240, 96}, [self, back] {
                        if (SceneObject* d = self.get()) d->setActive(false);
                        if (SceneObject* s = back.get()) s->setActive(true);
                      });
  // Back (Escape, B, the phone's key) leaves the way DONE does, instead of reaching the
  // screen behind the dialog.
  primaryControl(dialog, done);
  backControl(dialog, done);
  dialog.setActive(false);
  return dialog;
}

}  // namespace ui
}  // namespace offroad
