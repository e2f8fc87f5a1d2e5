#pragma once
// The F3 switch of the two frame-rate monitors, kept across scene loads: off at launch;
// while on, every scene shows the frame rate along the bottom (FpsDisplay) and the
// water and light tuning panel (FrameCount), wired to that scene's sun, its water and
// its mirror.

#include <string_view>

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class SceneObject;
}

namespace offroad {

class FrameRateMonitor : public engine::Component {
  ENGINE_COMPONENT(FrameRateMonitor)
 public:
  static constexpr std::string_view ToggleKey = "F3";

  bool shown() const noexcept { return m_shown; }
  void setShown(bool shown);
  // The monitors' object in the current scene, or null while they are off.
  engine::SceneObject* panel() const noexcept { return m_panel.get(); }

 protected:
  void onCreated() noexcept override;
  void onUpdate() noexcept override;

 private:
  // Makes the monitors for the current scene, or removes them.
  void sync();
  bool m_shown = false;
  engine::Ref<engine::SceneObject> m_panel;  // scene object: a scene load takes it away
};

}  // namespace offroad
