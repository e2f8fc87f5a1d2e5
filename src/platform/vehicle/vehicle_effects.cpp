/*
 * Turns wheel motion into particles: spray, tyre marks and exhaust smoke, and holds the box test
 * that tells whether a point is in water. onFirstFrame fetches the controller and makes the
 * emitters, and onUpdate does nothing without them. Each update derives a touching wheel's
 * velocity from how far its contact point moved, then passes it to wheelSpray and tyreMark. Those
 * two pick their output from the ground type and the cached water volumes, and carry part
 * particles or distance over between frames for each wheel. The water list is rebuilt about once a
 * second.
 */
#include "platform/vehicle/vehicle_effects.h"

#include <algorithm>
#include <cmath>

#include "platform/render/emitter_setup.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/vehicle/vehicle_controller.h"

namespace engine {

namespace {

// The wheels' spray, one emitter per kind of ground.
const EmitterSetup WheelDust{"WheelDust",
                             // Big enough to read as a cloud, small enough that the software
                             // rasteriser is not blending a dozen screen-filling quads behind
                             // the vehicle.
                             {.startColor = {0.78f, 0.69f, 0.56f, 0.55f},
                              .endColor = {0.82f, 0.76f, 0.66f, 0},
                              .startSize = 0.7f,
                              .endSize = 2.4f,
                              .lifetimeSec = 1.3f,
                              .speedJitter = 0.8f,
                              .gravity = {0, 0.4f, 0},
                              .drag = 1.6f},
                             600};
const EmitterSetup WheelMud{"WheelMud",
                            {.startColor = {0.28f, 0.21f, 0.14f, 0.95f},
                             .endColor = {0.30f, 0.23f, 0.16f, 0.6f},
                             .startSize = 0.16f,
                             .endSize = 0.12f,
                             .lifetimeSec = 0.8f,
                             .speedJitter = 1.4f,
                             .gravity = {0, -9.8f, 0},
                             .drag = 0.3f},
                            300};
const EmitterSetup WheelSnow{"WheelSnow",
                             {.startColor = {0.96f, 0.97f, 1.0f, 0.85f},
                              .endColor = {0.96f, 0.97f, 1.0f, 0},
                              .startSize = 0.35f,
                              .endSize = 1.1f,
                              .lifetimeSec = 0.9f,
                              .speedJitter = 1.2f,
                              .gravity = {0, -4.0f, 0},
                              .drag = 1.0f},
                             400};
const EmitterSetup WheelSplash{"WheelSplash",
                               {.startColor = {0.85f, 0.92f, 1.0f, 0.8f},
                                .endColor = {0.85f, 0.92f, 1.0f, 0},
                                .startSize = 0.3f,
                                .endSize = 0.8f,
                                .lifetimeSec = 0.9f,
                                .speedJitter = 1.6f,
                                .gravity = {0, -9.8f, 0},
                                .drag = 0.2f},
                               400};

// Marks lie flat and take no jitter or drag, so the pieces keep one line and fade evenly. tyreMark
// overwrites both sizes with the tyre width before it emits.
ParticleLook markLook(float lifetimeSec) {
  ParticleLook l;
  l.facing = ParticleFacing::Ground;
  l.startColor = {0.16f, 0.13f, 0.10f, 0.55f};
  l.endColor = {0.16f, 0.13f, 0.10f, 0};
  l.startSize = 0.3f;
  l.endSize = 0.3f;
  l.lifetimeSec = lifetimeSec;
  l.lifetimeJitter = 0;
  l.speedJitter = 0;
  l.sizeJitter = 0;
  l.drag = 0;
  return l;
}

ParticleLook smokeLook() {
  ParticleLook l;
  l.startColor = {0.45f, 0.45f, 0.46f, 0.35f};
  l.endColor = {0.62f, 0.62f, 0.64f, 0};
  l.startSize = 0.15f;
  l.endSize = 1.0f;
  l.lifetimeSec = 1.1f;
  l.speedJitter = 0.25f;
  l.gravity = {0, 0.8f, 0};
  l.drag = 1.2f;
  return l;
}

}  // namespace

// Tests the point in the volume's own space, so a turned box works too; points on a face count as
// inside. surfaceY is written only on success, with the world height of the top face over the
// point. An unrotated, unscaled box 2 high centred at y 5 gives 6 for a point at y 4.5.
bool WaterVolume::contains(const Vec3& worldPoint, float& surfaceY) const {
  const Mat4 toLocal = glm::inverse(transform().localToWorld());
  const Vec3 p = Vec3(toLocal * Vec4(worldPoint, 1));
  const Vec3 h = size * 0.5f;
  if (std::abs(p.x) > h.x || std::abs(p.z) > h.z || p.y > h.y || p.y < -h.y) return false;
  surfaceY = Vec3(transform().localToWorld() * Vec4(p.x, h.y, p.z, 1)).y;
  return true;
}

VehicleEffects::Spray VehicleEffects::sprayFor(Surface surface) noexcept {
  switch (surface) {
    case Surface::Dirt:
    case Surface::Sand:
    case Surface::Grass: return Spray::Dust;
    case Surface::Mud: return Spray::Mud;
    case Surface::Snow: return Spray::Snow;
    case Surface::Asphalt: break;
  }
  return Spray::None;
}

void VehicleEffects::onFirstFrame() noexcept {
  m_controller = object().getComponent<VehicleController>();
  m_dust = &createEmitter(world(), WheelDust, &object());
  m_spray = &createEmitter(world(), WheelMud, &object());
  m_snow = &createEmitter(world(), WheelSnow, &object());
  m_splash = &createEmitter(world(), WheelSplash, &object());
  m_marks = &createEmitter(world(), {"TyreMarks", markLook(markLifetimeSec), 1200}, &object());
  if (SceneObject* pipe = exhaust.get()) {
    m_smoke = &pipe->addComponent<ParticleEmitter>();
    m_smoke->look = smokeLook();
    m_smoke->capacity = 80;
    m_smoke->emitVelocity = {0, 0.3f, -1.2f};
    m_smoke->emitting = true;
  }
}

void VehicleEffects::onUpdate() noexcept {
  if (!m_controller || !m_dust) return;
  const float dt = engine().time().deltaTime();
  // Velocity below is divided by dt, so a stopped clock must end here.
  if (dt <= 0) return;
  m_waterRefreshSec -= dt;
  if (m_waterRefreshSec <= 0) refreshWater();
  const float radius = m_controller->tuning().wheelRadius;
  const Vec3 up = transform().up();
  for (int i = 0; i < VehicleController::WheelCount; ++i) {
    SceneObject* wheel = m_controller->wheelObjects[static_cast<size_t>(i)].get();
    // A wheel off the ground loses its history; otherwise landing would read the whole jump as one
    // frame's movement.
    if (!wheel || !m_controller->wheelInContact(i)) {
      m_hadContact[static_cast<size_t>(i)] = false;
      continue;
    }
    const Vec3 contact = wheel->transform().position() - up * radius;
    Vec3 velocity{0};
    // A contact that moved 0.2 in 0.02 s gives a speed of 10.
    if (m_hadContact[static_cast<size_t>(i)]) velocity = (contact - m_lastContact[static_cast<size_t>(i)]) / dt;
    m_lastContact[static_cast<size_t>(i)] = contact;
    const bool wasTouching = m_hadContact[static_cast<size_t>(i)];
    m_hadContact[static_cast<size_t>(i)] = true;
    // The first touching frame just records the position, as there is no earlier one to measure
    // from.
    if (!wasTouching) continue;
    const float speed = glm::length(velocity);
    wheelSpray(i, contact, velocity, speed, dt);
    tyreMark(i, contact, velocity, speed, dt);
  }
  // m_smoke is set only when an exhaust object existed at the first frame. The rate runs from 8 a
  // second at idle to 23 at half throttle and 38 at full.
  if (m_smoke) {
    // Idle puffs, a thicker stream under throttle.
    m_smoke->ratePerSec = 8 + 30 * m_controller->driverInput().throttle;
  }
}

void VehicleEffects::wheelSpray(int wheel, const Vec3& contact, const Vec3& velocity, float speed, float dt) {
  const size_t w = static_cast<size_t>(wheel);
  float surfaceY = 0;
  ParticleEmitter* into = nullptr;
  float perMetre = 0;  // particles per metre rolled
  Vec3 throwVelocity = -velocity * 0.25f + Vec3(0, 1.2f, 0);
  Vec3 at = contact;
  // Water is checked first, so a wheel on mud under water splashes. The splash starts at the water
  // surface and rises faster with speed: at 10 it goes up at 4.5 and back at 1.5.
  if (inWater(contact, surfaceY)) {
    into = m_splash;
    perMetre = 2.0f;
    at.y = surfaceY;
    throwVelocity = -velocity * 0.15f + Vec3(0, 3.0f + speed * 0.15f, 0);
  } else {
    switch (sprayFor(m_controller->wheelSurface(wheel))) {
      case Spray::Dust:
        into = m_dust;
        perMetre = m_controller->wheelSurface(wheel) == Surface::Grass ? 0.3f : 1.0f;
        break;
      case Spray::Mud:
        into = m_spray;
        perMetre = 1.5f;
        throwVelocity = -velocity * 0.4f + Vec3(0, 2.5f, 0);
        break;
      case Spray::Snow:
        into = m_snow;
        perMetre = 1.0f;
        throwVelocity = -velocity * 0.3f + Vec3(0, 1.8f, 0);
        break;
      case Spray::None: break;
    }
  }
  // Below walking pace the wheels throw nothing.
  if (!into || speed < 1.5f) return;
  // Counts by distance, so the density along the track does not depend on frame rate. The fraction
  // is kept: on dirt at speed 10 with 0.016 s frames each adds 0.16, so from empty the seventh
  // reaches 1.12, emits one and leaves 0.12.
  m_owed[w] += perMetre * speed * dt;
  const int n = static_cast<int>(m_owed[w]);
  m_owed[w] -= static_cast<float>(n);
  if (n > 0) into->emit(at + Vec3(0, 0.15f, 0), throwVelocity, n);
}

// Marks soft ground only: asphalt, water and a nearly still wheel leave nothing and add no
// distance.
void VehicleEffects::tyreMark(int wheel, const Vec3& contact, const Vec3& velocity, float speed, float dt) {
  const size_t w = static_cast<size_t>(wheel);
  float surfaceY = 0;
  if (sprayFor(m_controller->wheelSurface(wheel)) == Spray::None || inWater(contact, surfaceY) || speed < 0.5f) return;
  m_rolled[w] += speed * dt;
  if (m_rolled[w] < markSpacing) return;
  m_rolled[w] = 0;
  const float width = m_controller->tuning().wheelWidth;
  m_marks->look.startSize = m_marks->look.endSize = width;
  // Length over width: each piece is 15% longer than the spacing, so neighbours overlap. Spacing
  // 0.4 and width 0.2 give 2.3. The 0.05 floor avoids dividing by zero.
  m_marks->look.aspect = markSpacing * 1.15f / std::max(width, 0.05f);
  // Centred half a piece back, so consecutive pieces meet.
  const Vec3 dir = velocity / std::max(speed, 1e-3f);
  m_marks->emit(contact - dir * (markSpacing * 0.5f) + Vec3(0, 0.03f, 0), {0, 0, 0}, 1, dir, 1);
}

void VehicleEffects::refreshWater() {
  m_waterRefreshSec = 1;
  m_water.clear();
  for (WaterVolume* v : world().findAllObjectsOfType<WaterVolume>()) m_water.emplace_back(v);
}

// The first volume in the list that holds the point wins and sets surfaceY. The active check runs
// at each query, so a volume switched off stops counting at once, without waiting for
// refreshWater.
bool VehicleEffects::inWater(const Vec3& point, float& surfaceY) const {
  for (const Ref<WaterVolume>& v : m_water)
    if (const WaterVolume* wv = v.get(); wv && wv->isActiveAndEnabled() && wv->contains(point, surfaceY)) return true;
  return false;
}

}  // namespace engine
