#pragma once
// Fades a full-screen black overlay in (the screen goes black) and out (it clears and
// the overlay switches off), to hide cuts between cameras and scenes. Each fade takes
// about one second of game time, so a slowed game stretches it.

#include "platform/core/handle.h"
#include "platform/scene/component.h"
#include "platform/scene/sequence.h"

namespace engine {
class SceneObject;
}

namespace offroad {

class FadeInandFadeOut : public engine::Component {
  ENGINE_COMPONENT(FadeInandFadeOut)
 public:
  engine::Ref<engine::SceneObject> BlackoutImage;  // object with the full-screen Image

  void StartFadingIn();
  // Also switches the overlay off 2 s later, even if a fade in started meanwhile.
  void StartFadingOut();
  void DisabletheImageNow();

  // fadeAway: alpha from 1 down to 0 after a 0.1 s pause; else from 0 up to 1. Stops
  // once alpha leaves 0..1; the value that left the range is not applied.
  engine::Sequence FadeImage(bool fadeAway);
};

}  // namespace offroad
