#pragma once
// What a vehicle kicks up and leaves behind, read from its controller every frame: dust
// from the wheels on dry ground, mud or snow spray, splashes where a wheel is in water,
// smoke from its exhaust and tyre marks on soft ground that fade away. The particles
// live in world space in emitters the component makes on children of its object, so
// they stay where they were thrown while the vehicle drives on.

#include <array>
#include <vector>

#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/vehicle/vehicle_tuning.h"

namespace engine {

class ParticleEmitter;
class SceneObject;
class VehicleController;

// A box of water vehicles splash through: `size` centred on the object, in its frame;
// the surface is the box's top.
class WaterVolume : public Component {
  ENGINE_COMPONENT(WaterVolume)
 public:
  WaterVolume() = default;
  explicit WaterVolume(Vec3 boxSize) : size(boxSize) {}
  Vec3 size{10, 1, 10};
  // Whether the world point lies inside, and the height of the surface above it.
  bool contains(const Vec3& worldPoint, float& surfaceY) const;
};

class VehicleEffects : public Component {
  ENGINE_COMPONENT(VehicleEffects)
 public:
  Ref<SceneObject> exhaust;      // where the smoke leaves, pointing back; none for no smoke
  float markSpacing = 0.6f;      // metres a wheel rolls between two pieces of tyre mark
  float markLifetimeSec = 7;     // how long a mark takes to fade away

  // The kind of spray a surface throws up, for tests and the garage.
  enum class Spray {
    None,   // firm ground: nothing
    Dust,   // dry dirt, sand and grass
    Mud,    // heavy brown droplets
    Snow,   // white powder falling back
  };
  static Spray sprayFor(Surface surface) noexcept;

 protected:
  void onFirstFrame() noexcept override;
  void onUpdate() noexcept override;

 private:
  void wheelSpray(int wheel, const Vec3& contact, const Vec3& velocity, float speed, float dt);
  void tyreMark(int wheel, const Vec3& contact, const Vec3& velocity, float speed, float dt);
  void refreshWater();
  bool inWater(const Vec3& point, float& surfaceY) const;

  VehicleController* m_controller = nullptr;
  ParticleEmitter* m_dust = nullptr;
  ParticleEmitter* m_spray = nullptr;
  ParticleEmitter* m_snow = nullptr;
  ParticleEmitter* m_splash = nullptr;
  ParticleEmitter* m_marks = nullptr;
  ParticleEmitter* m_smoke = nullptr;
  std::array<Vec3, 4> m_lastContact{};
  std::array<bool, 4> m_hadContact{};
  std::array<float, 4> m_owed{};        // fraction of a spray particle carried to the next frame
  std::array<float, 4> m_rolled{};      // metres since the last mark piece
  std::vector<Ref<WaterVolume>> m_water;
  float m_waterRefreshSec = 0;
};

}  // namespace engine
