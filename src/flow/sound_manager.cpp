/*
 * Keeps the click sound's object alive across scenes and starts a delayed load of the main menu on
 * its first frame.
 */
#include "flow/sound_manager.h"

#include "platform/audio/audio_source.h"

#include "flow/scene_names.h"
#include "platform/scene/engine.h"
#include "platform/scene/world.h"

namespace offroad {

// Done at creation, before the first frame schedules the menu load, so the object outlasts that
// load.
void SoundManager::onCreated() noexcept { world().keepAcrossScenes(object()); }

void SoundManager::onFirstFrame() noexcept { invoke(ENGINE_OP(SoundManager::LoadMainmenu), 2.0); }

void SoundManager::LoadMainmenu() { engine().scenes().loadScene(scenes::MainMenu); }

void SoundManager::PlayButtonClickedSound() {
  ++m_clickRequests;
  auto* source = object().getComponent<engine::AudioSource>();
  if (!source) {
    engine().log().error("SoundManager: no sound source on " + object().name());
    return;
  }
  source->play();
}

}  // namespace offroad
