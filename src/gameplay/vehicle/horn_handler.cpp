/*
 * Finds the audio source on its own object at the first frame and plays or stops it on request;
 * without a source, each request just logs an error.
 */
#include "gameplay/vehicle/horn_handler.h"

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace offroad {

void HornHandler::onFirstFrame() noexcept { HornSound = object().getComponent<engine::AudioSource>(); }

void HornHandler::PlayHornSound() {
  if (engine::AudioSource* source = horn()) source->play();
}

void HornHandler::StopHornSound() {
  if (engine::AudioSource* source = horn()) source->stop();
}

engine::AudioSource* HornHandler::horn() {
  engine::AudioSource* source = HornSound.get();
  if (!source) engine().log().error("HornHandler: HornSound is missing");
  return source;
}

}  // namespace offroad
