#pragma once
// Weather made of particles: keeps an emitter on the same object filled with particles
// born at random places in a box around the camera that draws the screen, so rain,
// snow or dust surround the player wherever they drive. The box follows the camera;
// the particles stay where they are born. How many live at once is a share of the
// quality level's particle budget.

#include <cstdint>

#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace engine {

class ParticleEmitter;

class ParticleVolume : public Component {
  ENGINE_COMPONENT(ParticleVolume)
 public:
  Vec3 halfExtents{28, 7, 28};  // of the box around the camera, metres
  float heightAboveCamera = 6;  // the box's centre, metres above the camera
  Vec3 velocity{0, -1, 0};      // of each particle at birth, metres per second
  float budgetShare = 0.3f;     // share of the particle budget kept alive, 0..1
  float clearRadius = 0;        // no births closer than this to the camera, across the ground

  // How many particles this volume keeps alive at the quality level in force.
  size_t targetCount() const;

 protected:
  void onUpdate() noexcept override;

 private:
  float random01() noexcept;
  float m_carry = 0;  // fraction of a particle owed from earlier frames
  uint32_t m_seed = 0x2545F491u;
};

}  // namespace engine
