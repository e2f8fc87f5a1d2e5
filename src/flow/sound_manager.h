#pragma once
// The persistent button-click sound object. The in-level interface finds it by type and
// plays the click through it. Kept across scene loads; 2 s after its first frame it
// loads the main menu directly, so a scene that holds it enabled hands over to the menu.

#include "platform/scene/component.h"

namespace offroad {

class SoundManager : public engine::Component {
  ENGINE_COMPONENT(SoundManager)
 public:
  void LoadMainmenu();
  // Plays the click from the start on the sound source of this object.
  void PlayButtonClickedSound();
  // Clicks asked for so far, played or not (a missing source is logged).
  int clickRequests() const noexcept { return m_clickRequests; }

 protected:
  void onCreated() noexcept override;
  void onFirstFrame() noexcept override;

 private:
  int m_clickRequests = 0;
};

}  // namespace offroad
