/*
 * Keeps the wish to show the monitors apart from the object that fulfils it: the key and setShown
 * change m_shown, and sync makes the scene match. Because sync runs every frame, the panel is
 * built again after a scene load has taken it away.
 */
#include "cameras/frame_rate_monitor.h"

#include "cameras/fps_display.h"
#include "cameras/frame_count.h"
#include "cameras/mirror_reflection.h"
#include "platform/render/light.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace offroad {

void FrameRateMonitor::onCreated() noexcept { world().keepAcrossScenes(object()); }

void FrameRateMonitor::onUpdate() noexcept {
  if (engine().input().keyDown(ToggleKey)) m_shown = !m_shown;
  sync();
}

void FrameRateMonitor::setShown(bool shown) {
  m_shown = shown;
  sync();
}

void FrameRateMonitor::sync() {
  engine::SceneObject* panel = m_panel.get();
  if (!m_shown) {
    if (panel) world().destroy(*panel);
    m_panel.reset();
    return;
  }
  if (panel) return;
  engine::SceneObject& o = world().createObject("FrameRateMonitorPanel");
  o.addComponent<FpsDisplay>();
  auto& tuning = o.addComponent<FrameCount>();
  tuning.directLight = engine::sunLight(world());
  // Uses the mirror that FrameCount looks up in its onCreated. Without one oceanMat stays unset
  // and FrameCount skips the material.
  if (MirrorReflection* mirror = tuning.mirrorReflection.get()) tuning.oceanMat = mirror->oceanMaterial;
  m_panel = &o;
}

}  // namespace offroad
