/*
 * Counts late updates until a window of game time has passed, turns the count into a rate, and
 * starts the next window. The GUI pass draws the last finished result, so the label reads 0 until
 * the first window ends.
 */
#include "cameras/fps_display.h"

#include <string>

#include "platform/core/value_text.h"
#include "platform/scene/engine.h"
#include "platform/ui/gui.h"

namespace offroad {

std::string FpsDisplay::label(int32_t value) { return "FPS:" + engine::toText(value); }

void FpsDisplay::onLateUpdate() noexcept {
  const auto now = static_cast<float>(engine().time().gameTime());
  flameCnt += 1;
  dt = now - startTime;
  // A window of no time (a zero interval at a standstill) has no rate to show.
  if (dt >= interval && dt > 0) {
    // Divided by the time really elapsed, as the last frame usually overshoots the interval: 13
    // frames in 0.21 s give 61.9, cut to 61.
    fps = static_cast<int32_t>(static_cast<float>(flameCnt) / dt);
    flameCnt = 0;
    startTime = now;
  }
}

void FpsDisplay::onGui() noexcept {
  const int w = engine().app().screenWidth();
  const int h = engine().app().screenHeight();
  const int band = h / 10;
  engine::GuiStyle style;
  style.alignment = engine::GuiAlign::UpperLeft;
  style.fontSize = static_cast<float>(band);
  style.textColor = {1, 1, 1, 1};
  engine::gui(engine()).label({0, static_cast<float>(h - band), static_cast<float>(w), static_cast<float>(band)},
                              label(fps), style);
}

}  // namespace offroad
