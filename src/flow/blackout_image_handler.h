#pragma once
// Pulses a black image for as long as it runs: waits `showTime`, fades the image out
// over `fadeTime`, waits again with the last alpha, fades it back in, and so on.
// Counts game time, and picks up its cycle where it left off when re-enabled.

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class Image;
}

namespace offroad {

class BlackoutImageHandler : public engine::Component {
  ENGINE_COMPONENT(BlackoutImageHandler)
 public:
  engine::Ref<engine::Image> bgimages;  // the image that pulses
  float showTime = 10;                  // seconds to wait before each fade
  float ShowTimeTrigger = 0;            // seconds waited so far
  float fadeTime = 3;                   // seconds each fade lasts
  float fadeTimeTrigger = 0;            // seconds of the current fade so far
  bool show = true;                     // next fade: true fades out (1 to 0), false in

 protected:
  void onUpdate() noexcept override;

 private:
  bool m_reportedMissing = false;
};

}  // namespace offroad
