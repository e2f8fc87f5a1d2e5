/*
 * Each fade is a sequence that moves the overlay's alpha by the frame's delta time, one step per
 * frame, and looks the Image up again before each write. Fading in activates the overlay first;
 * fading out queues a separate call that switches it off.
 */
#include "flow/fade_inand_fade_out.h"

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/widgets.h"

namespace offroad {

void FadeInandFadeOut::StartFadingIn() {
  if (!BlackoutImage) {
    engine().log().error("FadeInandFadeOut: BlackoutImage missing");
    return;
  }
  BlackoutImage.get()->setActive(true);
  startSequence(FadeImage(false));
}

void FadeInandFadeOut::StartFadingOut() {
  startSequence(FadeImage(true));
  invoke(ENGINE_OP(FadeInandFadeOut::DisabletheImageNow), 2.0);
}

void FadeInandFadeOut::DisabletheImageNow() {
  if (BlackoutImage) BlackoutImage.get()->setActive(false);
}

engine::Sequence FadeInandFadeOut::FadeImage(bool fadeAway) {
  // Re-resolved at each step: the overlay may be removed while a fade runs.
  auto image = [this]() -> engine::Image* {
    return BlackoutImage ? BlackoutImage.get()->getComponent<engine::Image>() : nullptr;
  };
  if (!image()) {
    engine().log().error("FadeInandFadeOut: BlackoutImage has no Image");
    co_return;
  }
  if (fadeAway) {
    co_await engine::WaitSeconds{0.1};
    // With steady 0.25 s frames the alphas written are 1, 0.75, 0.5, 0.25 and 0; the next value,
    // -0.25, ends the loop.
    for (float a = 1; a >= 0; a -= engine().time().deltaTime()) {
      if (engine::Image* i = image()) i->color = {0, 0, 0, a};
      co_await engine::WaitFrames{1};
    }
  } else {
    for (float a = 0; a <= 1; a += engine().time().deltaTime()) {
      if (engine::Image* i = image()) i->color = {0, 0, 0, a};
      co_await engine::WaitFrames{1};
    }
  }
}

}  // namespace offroad
