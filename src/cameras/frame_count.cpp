/*
 * Holds the slider values itself and passes them on by two routes: onUpdate writes the colour and
 * the two intensities to the light and the ocean material, while onGui sets the mirror's switch
 * and opacity directly. The frame counter runs apart from both, on a repeating call to
 * GetFrameCount started at the first frame.
 */
#include "cameras/frame_count.h"

#include <fmt/format.h>

#include "cameras/mirror_reflection.h"
#include "platform/core/value_text.h"
#include "platform/render/light.h"
#include "platform/scene/engine.h"

namespace offroad {

// FrameRateMonitor reads this reference right after adding the component, to find the ocean
// material.
void FrameCount::onCreated() noexcept { mirrorReflection = world().findObjectOfType<MirrorReflection>(); }

void FrameCount::onFirstFrame() noexcept {
  if (auto* light = directLight.get()) {
    // The sliders start from the scene's own colour; otherwise onUpdate would turn the light to
    // the default white.
    lightColor = light->color;
  } else {
    reportMissing("directLight");
  }
  // A period of none would measure every frame and divide by zero.
  if (!(intevalTime > 0)) {
    // A NaN period ends up here as well, because the test is a negated comparison.
    engine().log().warning(fmt::format("FrameCount: intevalTime {} is not above 0; measuring every second", intevalTime));
    intevalTime = 1;
  }
  style = engine::GuiStyle{};
  style.fontSize = CounterFontSize;
  style.textColor = {1, 1, 1, 1};
  invokeRepeating(ENGINE_OP(FrameCount::GetFrameCount), 0, intevalTime);
}

void FrameCount::onUpdate() noexcept {
  // Written every frame, so a colour that other code gives this light does not last while the
  // panel exists.
  if (auto* light = directLight.get()) light->color = lightColor;
  if (auto* m = oceanMat.get()) {
    m->setFloat("_ReflectionIntensity", reflectionIntensity);
    m->setFloat("_ShoreLineIntensity", shoreLineIntensity);
  }
}

void FrameCount::GetFrameCount() {
  const auto n = static_cast<int32_t>(engine().time().frameCount());
  // Frames since the previous call over the nominal period: 30 frames at a period of 0.5 give 60.
  frameCount = static_cast<float>(n - lastFrameCount) / intevalTime;
  lastFrameCount = n;
}

void FrameCount::onGui() noexcept {
  auto& g = engine::gui(engine());
  g.label("frame:" + engine::toText(frameCount), style);
  g.label("press w,s,a,d to move.");
  g.label("press UpArrow,LeftArrow,RightArrow,DownArrow to rotate.");
  g.label("light red");
  lightColor.r = g.horizontalScrollbar(lightColor.r, 0.1f, 0, 1, 200);
  g.label("light green");
  lightColor.g = g.horizontalScrollbar(lightColor.g, 0.1f, 0, 1, 200);
  g.label("light blue");
  lightColor.b = g.horizontalScrollbar(lightColor.b, 0.1f, 0, 1, 200);
  g.label("Shore line intensity:");
  shoreLineIntensity = g.horizontalScrollbar(shoreLineIntensity, 0.2f, 0, 5, 200);
  g.label("alpha:");
  alpha = g.horizontalScrollbar(alpha, 0.1f, 0, 1, 200);
  MirrorReflection* mirror = mirrorReflection.get();
  if (!mirror) {
    reportMissing("mirrorReflection");
    // The mirror's controls are left out, and the alpha slider above has nothing to act on.
    return;
  }
  mirror->enableMirrorReflection = g.toggle(mirror->enableMirrorReflection, "Mirror reflection");
  if (mirror->enableMirrorReflection) {
    g.label("Reflection intensity:");
    // Only the slider is hidden while the mirror is off; onUpdate goes on sending the stored
    // intensity to the material.
    reflectionIntensity = g.horizontalScrollbar(reflectionIntensity, 0.1f, 0, 1, 200);
  }
  mirror->alpha = alpha;
}

// Both callers share the flag, so a single line is logged, for whichever reference is found
// missing first. Without it the GUI pass would log on every call.
void FrameCount::reportMissing(const char* what) {
  if (m_reported) return;
  m_reported = true;
  // Only the gameplay scenes have water; elsewhere this is expected, so not a warning.
  engine().log().info(fmt::format("FrameCount: {} is missing; the panel leaves it out", what));
}

}  // namespace offroad
