#include "flow/blackout_image_handler.h"

#include "platform/scene/engine.h"
#include "platform/ui/widgets.h"

namespace offroad {

void BlackoutImageHandler::onUpdate() noexcept {
  const float dt = engine().time().deltaTime();
  ShowTimeTrigger += dt;
  if (ShowTimeTrigger <= showTime) return;
  // fadeTimeTrigger starts at 0, so this branch also means fadeTime > 0: no division by 0.
  if (fadeTimeTrigger >= 0 && fadeTimeTrigger < fadeTime) {
    fadeTimeTrigger += dt;
    const float p = fadeTimeTrigger / fadeTime;
    if (bgimages) {
      bgimages.get()->color = {0, 0, 0, show ? 1 - p : p};
    } else if (!m_reportedMissing) {
      // Once per component: the pulse would otherwise repeat the line every frame.
      m_reportedMissing = true;
      engine().log().error("BlackoutImageHandler: bgimages missing");
    }
    return;
  }
  ShowTimeTrigger = 0;
  fadeTimeTrigger = 0;
  show = !show;
}

}  // namespace offroad
