#pragma once
// The driving options: a dialog of rows, each a caption and a stepper ("<" value ">")
// over one option key of extra_keys.h. A step writes the key at once; whatever reads
// the key (the speedometer, the cameras, the controls) reads it as it draws, so a
// change shows without a restart.

#include <functional>
#include <string>

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class PreferenceStore;
class SceneObject;
class Text;
}  // namespace engine

namespace offroad {

// One option row's behaviour: what the value reads as, and a step to the next or the
// previous value (`direction` +1 or -1).
struct OptionStep {
  std::function<std::string(const engine::PreferenceStore&)> show;
  std::function<void(engine::PreferenceStore&, int direction)> step;
};

// Keeps a row's value text in step with its key.
class OptionStepper : public engine::Component {
  ENGINE_COMPONENT(OptionStepper)
 public:
  OptionStep option;
  engine::Ref<engine::Text> value;

  void stepBy(int direction);
  void refresh();

 protected:
  void onEnabled() noexcept override { refresh(); }
};

namespace ui {

// The "OptionsDialog" on `canvas`, hidden; its DONE button closes it and shows
// `returnTo` (the settings dialog it was opened from) again.
engine::SceneObject& optionsDialog(engine::SceneObject& canvas, engine::SceneObject& returnTo);

}  // namespace ui
}  // namespace offroad
