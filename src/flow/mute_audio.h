#pragma once
// A mute button: each press flips between sound on (master volume 1) and muted
// (master volume 0), shows the matching face and stores 1 or 0 under "AudioState".

#include <cstdint>
#include <string>

#include "platform/scene/component.h"

namespace offroad {

class MuteAudio : public engine::Component {
  ENGINE_COMPONENT(MuteAudio)
 public:
  std::string HighSound;  // sprite of the sound-on face
  std::string MuteSound;  // sprite of the muted face
  engine::Ref<engine::SceneObject> SoundBtn;  // its image shows the face
  bool Value = true;      // sound on
  int32_t Audiostate = 0; // "AudioState" as read at the first frame; not used further

  void ChangeSoundSettings() noexcept;

 protected:
  void onFirstFrame() noexcept override;
};

}  // namespace offroad
