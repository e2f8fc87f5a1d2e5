#pragma once
// The engine's running sound: a looping clip whose pitch follows engine speed and whose
// volume rises with the throttle. Sits on the vehicle's root beside its controller.

#include <string>

#include "platform/scene/component.h"

namespace engine {

class AudioSource;

class VehicleEngineSound : public Component {
  ENGINE_COMPONENT(VehicleEngineSound)
 public:
  std::string clipName = "engine_loop";
  float idlePitch = 0.7f;    // pitch at idle revs
  float maxPitch = 1.9f;     // pitch at the rev limit
  float idleVolume = 0.35f;  // volume with the throttle released
  float fullVolume = 0.8f;   // volume at full throttle

  // Pitch and volume for an engine speed and throttle, both 0..1.
  float pitchFor(float rpm) const noexcept;
  float volumeFor(float throttle) const noexcept;

 protected:
  void onCreated() noexcept override;

 private:
  AudioSource* m_source = nullptr;
};

// Adds the engine sound to a vehicle when the engine has an audio system.
void addEngineSound(SceneObject& vehicleRoot);

}  // namespace engine
