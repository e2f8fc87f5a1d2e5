#pragma once
// The horn button: sounds the horn while the button is held.

#include "platform/audio/audio_source.h"
#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace offroad {

class HornHandler : public engine::Component {
  ENGINE_COMPONENT(HornHandler)
 public:
  engine::Ref<engine::AudioSource> HornSound;  // on this component's object, found at the first frame

  void PlayHornSound();  // the button's press
  void StopHornSound();  // its release

 protected:
  void onFirstFrame() noexcept override;

 private:
  engine::AudioSource* horn();
};

}  // namespace offroad
