/*
 * On creation the component takes the object's audio source or adds one, starts the clip looping
 * at idle pitch and volume, and hooks the controller's engine-sound callback. From then on each
 * report from the controller is mapped to a pitch and a volume. With no controller it logs an
 * error and sets up nothing.
 */
#include "platform/vehicle/vehicle_engine_sound.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/scene/engine.h"
#include "platform/vehicle/vehicle_controller.h"

namespace engine {

float VehicleEngineSound::pitchFor(float rpm) const noexcept {
  // With the defaults, rpm 0.5 gives 0.7 + 1.2 * 0.5 = 1.3.
  return idlePitch + (maxPitch - idlePitch) * std::clamp(rpm, 0.0f, 1.0f);
}

float VehicleEngineSound::volumeFor(float throttle) const noexcept {
  // Negative throttle counts by its size, so -0.5 is as loud as 0.5: 0.35 + 0.45 * 0.5 = 0.575.
  return idleVolume + (fullVolume - idleVolume) * std::clamp(throttle < 0 ? -throttle : throttle, 0.0f, 1.0f);
}

void VehicleEngineSound::onCreated() noexcept {
  auto* controller = object().getComponent<VehicleController>();
  if (!controller) {
    engine().log().error("VehicleEngineSound: no VehicleController on " + object().name());
    return;
  }
  m_source = object().getComponent<AudioSource>();
  if (!m_source) m_source = &object().addComponent<AudioSource>();
  m_source->setClip(loadAudioClip(engine(), clipName));
  m_source->setLoop(true);
  m_source->setVolume(idleVolume);
  m_source->setPitch(idlePitch);
  m_source->play();
  // The callback is stored in the controller and may outlive this component, so it captures a
  // handle and checks it on each call.
  Ref<VehicleEngineSound> self(this);
  controller->onEngineSound = [self](const EngineSound& s) {
    VehicleEngineSound* me = self.get();
    if (!me || !me->m_source) return;
    me->m_source->setPitch(me->pitchFor(s.rpm));
    me->m_source->setVolume(me->volumeFor(s.throttle));
  };
}

void addEngineSound(SceneObject& vehicleRoot) {
  if (!vehicleRoot.world().engine().subsystem<AudioSystem>()) return;
  if (!vehicleRoot.getComponent<VehicleEngineSound>()) vehicleRoot.addComponent<VehicleEngineSound>();
}

}  // namespace engine
