/*
 * Plays and stops the audio source found on this object at the first frame; both calls fetch it
 * through horn(), which logs an error and returns null when there is none.
 */
#include "gameplay/horn_handler.h"

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace offroad {

void HornHandler::onFirstFrame() noexcept { HornSound = object().getComponent<AudioSourceSeam>(); }

void HornHandler::PlayHornSound() {
  if (AudioSourceSeam* source = horn()) source->play();
}

void HornHandler::StopHornSound() {
  if (AudioSourceSeam* source = horn()) source->stop();
}

AudioSourceSeam* HornHandler::horn() {
  AudioSourceSeam* source = HornSound.get();
  if (!source) engine().log().error("HornHandler: HornSound is missing");
  return source;
}

}  // namespace offroad
