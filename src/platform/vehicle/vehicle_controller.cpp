#include "platform/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "platform/physics/bullet_bridge.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/engine.h"
#include "platform/vehicle/ground_surface.h"

// Index:
// [Section] Tuning constants  gravity, standstill, reverse delay, governor
// [Section] Wheel rays        suspension rays through the physics world's line cast
// [Section] Lifecycle         step listening; the Bullet vehicle, built when first needed
// [Section] Queries           driven wheels, contact, speed, reset
// [Section] Step              controls to force, brakes and steering; drag and rolling loss
// [Section] Wheels            ground surfaces and the wheel objects' poses

namespace engine {

namespace {

// [Section] Tuning constants -------------------------------------------------------

constexpr float Gravity = 9.81f;
constexpr float KmhPerMs = 3.6f;
// Below this forward speed (m/s) the vehicle counts as standing.
constexpr float StandstillMs = 0.8f;
// Brake held this long at a standstill engages reverse.
constexpr float ReverseDelaySec = 0.35f;
// The engine's force fades to nothing over the last share of top speed.
constexpr float GovernorBand = 0.02f;
constexpr float FrontBrakeShare = 0.6f;

bool isFront(int wheel) { return wheel < 2; }

float governor(float speedMs, float topMs) {
  if (topMs <= 0) return 0;
  return std::clamp((topMs - speedMs) / (GovernorBand * topMs), 0.0f, 1.0f);
}

}  // namespace

// [Section] Wheel rays -------------------------------------------------------------

// Casts each wheel's suspension ray through the physics world's line cast, so it
// passes through triggers and the chassis itself, and remembers the ground it met.
struct VehicleController::Raycaster : btVehicleRaycaster {
  Raycaster(PhysicsWorld& w, const RigidBody& chassis) : world(w), body(chassis) { hits.reserve(WheelCount); }

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    const Vec3 a = fromBt(from), b = fromBt(to);
    // The first wheel's ray gathers what stands around the vehicle, for all four: every
    // wheel's ray starts within two wheel spans of any other's.
    if (hits.empty()) world.gatherArea(a - Vec3(reach), a + Vec3(reach), area);
    auto hit = world.lineCast(area, a, b, AllLayers, &body);
    hits.push_back(hit ? hit->collider : nullptr);
    if (!hit) return nullptr;
    const float length = glm::length(b - a);
    result.m_hitPointInWorld = toBt(hit->point);
    result.m_hitNormalInWorld = toBt(hit->normal);
    result.m_distFraction = length > 0 ? hit->distance / length : 0;
    return hit->collider;
  }

  PhysicsWorld& world;
  const RigidBody& body;
  std::vector<Collider*> hits;  // one per wheel, in wheel order, for the current step
  LineCastArea area;
  float reach = 0;  // from one wheel's ray start to the far end of any wheel's ray
};

// [Section] Lifecycle --------------------------------------------------------------

VehicleController::VehicleController() : VehicleController(VehicleTuning{}) {}

VehicleController::VehicleController(VehicleTuning tuning)
    : m_tuning(std::move(tuning)), m_gearbox(m_tuning.gearCount, m_tuning.topGearForceShare) {}

VehicleController::~VehicleController() {
  if (m_world) m_world->removeStepListener(*this);
  destroyVehicle();
}

void VehicleController::setTuning(const VehicleTuning& tuning) {
  m_tuning = tuning;
  m_gearbox = Gearbox(m_tuning.gearCount, m_tuning.topGearForceShare);
  m_rebuild = true;
}

void VehicleController::onEnabled() noexcept {
  m_world = PhysicsWorld::find(engine());
  if (!m_world) {
    engine().log().error("vehicle: no physics world; " + object().textForm() + " cannot drive");
    return;
  }
  m_world->addStepListener(*this);
}

void VehicleController::onDisabled() noexcept {
  if (m_world) m_world->removeStepListener(*this);
}

void VehicleController::onRemoved() noexcept {
  if (m_world) m_world->removeStepListener(*this);
  destroyVehicle();
}

void VehicleController::destroyVehicle() {
  m_vehicle.reset();
  m_raycaster.reset();
  m_chassis = nullptr;
}

bool VehicleController::ensureVehicle() {
  if (!m_body) m_body = object().getComponent<RigidBody>();
  RigidBody* body = m_body.get();
  btRigidBody* chassis = body ? bulletBody(*body) : nullptr;
  if (!chassis) {
    destroyVehicle();
    return false;
  }
  if (m_vehicle && chassis == m_chassis && !m_rebuild) return true;

  destroyVehicle();
  m_rebuild = false;
  const VehicleTuning& t = m_tuning;
  body->setMass(t.massKg);
  body->setCenterOfMass(t.centerOfMass);
  chassis = bulletBody(*body);  // the mass change may rebuild the body's shape, not the body
  m_raycaster = std::make_unique<Raycaster>(*m_world, *body);
  btRaycastVehicle::btVehicleTuning bt;
  const float k = std::max(t.suspensionStiffness, 1.0f);
  bt.m_suspensionStiffness = k;
  // Bullet's damping is per kilogram too: critical damping of a per-kg rate k is 2 sqrt(k).
  bt.m_suspensionCompression = t.suspensionDampingRatio * 2.0f * std::sqrt(k);
  bt.m_suspensionDamping = t.suspensionDampingRatio * 2.0f * std::sqrt(k) * 1.3f;
  bt.m_maxSuspensionTravelCm = t.suspensionTravel * 100.0f;
  bt.m_frictionSlip = t.grip;
  bt.m_maxSuspensionForce = t.massKg * Gravity * 4.0f;
  m_vehicle = std::make_unique<btRaycastVehicle>(bt, chassis, m_raycaster.get());
  m_vehicle->setCoordinateSystem(0, 1, 2);
  m_chassis = chassis;
  const float y = t.wheelConnectionHeight();
  const float x = t.trackWidth * 0.5f;
  const float z = t.wheelbase * 0.5f;
  const Vec3 points[WheelCount] = {{-x, y, z}, {x, y, z}, {-x, y, -z}, {x, y, -z}};
  for (int i = 0; i < WheelCount; ++i) {
    btWheelInfo& w = m_vehicle->addWheel(toBt(points[i] - t.centerOfMass), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                         t.suspensionRestLength, t.wheelRadius, bt, isFront(i));
    w.m_rollInfluence = t.rollInfluence;
  }
  m_vehicle->resetSuspension();
  float span = 0;
  for (int i = 0; i < WheelCount; ++i) span = std::max(span, m_vehicle->getWheelInfo(i).m_chassisConnectionPointCS.length());
  m_raycaster->reach = 2 * span + t.suspensionRestLength + t.wheelRadius + 0.1f;
  return true;
}

// [Section] Queries ----------------------------------------------------------------

bool VehicleController::wheelIsDriven(int wheel) const noexcept {
  switch (m_tuning.driveType) {
    case DriveType::FrontWheel: return isFront(wheel);
    case DriveType::RearWheel: return !isFront(wheel);
    case DriveType::AllWheel: return wheel >= 0 && wheel < WheelCount;
  }
  return false;
}

bool VehicleController::wheelInContact(int wheel) const {
  return m_vehicle && m_vehicle->getWheelInfo(clampWheel(wheel)).m_raycastInfo.m_isInContact;
}

float VehicleController::wheelDriveForceN(int wheel) const {
  return m_vehicle ? m_vehicle->getWheelInfo(clampWheel(wheel)).m_engineForce : 0.0f;
}

float VehicleController::currentSpeedKmh() const {
  const RigidBody* body = m_body.get();
  if (!body) body = object().getComponent<RigidBody>();
  if (!body) return 0;
  return glm::dot(body->velocity(), transform().forward()) * KmhPerMs;
}

void VehicleController::setCurrentSpeedKmh(float speedKmh) {
  RigidBody* body = m_body ? m_body.get() : object().getComponent<RigidBody>();
  if (!body) return;
  const Vec3 old = body->velocity();
  const float oldSpeed = glm::length(old);
  const float speed = speedKmh / KmhPerMs;
  Vec3 v = transform().forward() * speed;
  v.y += std::min(old.y, 0.0f);
  body->setVelocity(v);
  if (oldSpeed > std::abs(speed) && oldSpeed > 0) body->setAngularVelocity(body->angularVelocity() * (std::abs(speed) / oldSpeed));
}

void VehicleController::resetUpright() {
  RigidBody* body = m_body ? m_body.get() : object().getComponent<RigidBody>();
  Transform& t = transform();
  Vec3 forward = t.forward();
  forward.y = 0;
  if (glm::length(forward) < 1e-3f) {
    forward = t.up();  // nose straight up or down: the roof shows where it was heading
    forward.y = 0;
  }
  if (glm::length(forward) < 1e-3f) forward = WorldForward;
  const Quat upright = lookRotation(glm::normalize(forward), WorldUp);
  Vec3 pos = t.position();
  float groundY = pos.y + 0.5f;
  if (m_world) {
    if (auto hit = m_world->lineCast(pos + Vec3(0, 4, 0), pos - Vec3(0, 10, 0), AllLayers, body)) groundY = hit->point.y;
  }
  pos.y = groundY + 0.3f;
  t.setPositionAndRotation(pos, upright);
  if (body) {
    body->setVelocity({0, 0, 0});
    body->setAngularVelocity({0, 0, 0});
  }
  if (m_vehicle) m_vehicle->resetSuspension();
  m_steerDeg = 0;
}

// [Section] Step -------------------------------------------------------------------

void VehicleController::beforePhysicsStep(double stepSec) noexcept {
  if (!isActiveAndEnabled() || !ensureVehicle()) return;
  const float dt = static_cast<float>(stepSec);
  if (onStepInput) onStepInput(m_input);
  drive(dt);
  m_raycaster->hits.clear();
  m_vehicle->updateVehicle(dt);
  updateSurfaces();
}

void VehicleController::afterPhysicsStep(double) noexcept {
  if (!m_vehicle) return;
  updateWheelObjects();
}

void VehicleController::drive(float dt) {
  const VehicleTuning& t = m_tuning;
  RigidBody* body = m_body.get();
  btRigidBody* chassis = body ? bulletBody(*body) : nullptr;
  if (!chassis) return;  // the body left the world; nothing to drive
  const Vec3 forward = fromBt(chassis->getWorldTransform().getBasis().getColumn(2));
  const float speed = glm::dot(fromBt(chassis->getLinearVelocity()), forward);
  const float topMs = t.topSpeedKmh / KmhPerMs;
  const float reverseMs = t.reverseTopSpeedKmh / KmhPerMs;

  // Steering: fewer degrees at speed, and the wheels turn towards the input at a rate.
  const float steerInput = std::clamp(m_input.steering, -1.0f, 1.0f);
  const float speedShare = std::clamp(std::abs(speed) / std::max(topMs, 0.1f), 0.0f, 1.0f);
  const float lock = t.maxSteerDeg * (1.0f + (t.highSpeedSteerShare - 1.0f) * speedShare);
  const float target = steerInput * lock;
  const bool returning = std::abs(target) < std::abs(m_steerDeg);
  const float maxTurn = t.steerSpeedDegPerSec * (returning ? steerReturnScale : steerRateScale) * dt;
  m_steerDeg += std::clamp(target - m_steerDeg, -maxTurn, maxTurn);
  for (int i = 0; i < 2; ++i) m_vehicle->setSteeringValue(m_steerDeg * Deg2Rad, i);

  // Pedals: the brake pedal reverses once the vehicle has stood for a moment; the
  // throttle while rolling backwards brakes first.
  const float throttle = std::clamp(m_input.throttle, 0.0f, 1.0f);
  const float brakePedal = std::clamp(m_input.brake, 0.0f, 1.0f);
  float drive = 0;    // signed share of full engine force
  float braking = 0;  // share of full brake force
  if (throttle > 0.01f) {
    m_standstillBrakeSec = 0;
    m_reversing = false;
    if (speed < -StandstillMs) {
      braking = throttle;
    } else {
      drive = throttle;
    }
  } else if (brakePedal > 0.01f) {
    if (speed > StandstillMs && !m_reversing) {
      braking = brakePedal;
      m_standstillBrakeSec = 0;
    } else {
      m_standstillBrakeSec += dt;
      if (m_reversing || m_standstillBrakeSec >= ReverseDelaySec) {
        m_reversing = true;
        drive = -brakePedal;
      } else {
        braking = brakePedal;
      }
    }
  } else {
    m_standstillBrakeSec = 0;
    if (std::abs(speed) < StandstillMs) m_reversing = false;
  }

  m_gearbox.update(speed, topMs, reverseMs, drive < 0);
  float force = 0;
  if (drive > 0) force = t.engineForceN * m_gearbox.forceShare() * drive * governor(speed, topMs);
  if (drive < 0) force = -t.engineForceN * m_gearbox.forceShare() * -drive * governor(-speed, reverseMs);
  m_throttleShown = std::abs(drive);

  int driven = 0;
  for (int i = 0; i < WheelCount; ++i) driven += wheelIsDriven(i) ? 1 : 0;
  const float coastImpulse = (drive == 0 && braking == 0) ? t.engineBrakeShare * t.massKg * Gravity * dt / 4.0f : 0.0f;
  for (int i = 0; i < WheelCount; ++i) {
    const bool front = isFront(i);
    btWheelInfo& info = m_vehicle->getWheelInfo(i);
    float grip = t.grip * m_wheels[i].grip;
    if (m_input.handbrake && !front) grip *= t.handbrakeRearGrip;
    info.m_frictionSlip = grip;
    // Bullet only limits a wheel's forward force by its grip while the wheel also
    // slips sideways, so driving and braking straight ahead would grip everywhere.
    // The tyre's grip times its load (from the last step) caps both here.
    const float traction = grip * info.m_wheelsSuspensionForce;
    float brake = braking * t.brakeForceN * (front ? FrontBrakeShare : 1.0f - FrontBrakeShare) * 0.5f * dt;
    if (m_input.handbrake && !front) brake += t.handbrakeForceN * 0.5f * dt;
    if (brake <= 0) brake = coastImpulse;
    brake = std::min(brake, traction * dt);
    // Bullet lets a wheel's engine force win over its brake, so a braking wheel gets none.
    float wheelForce = 0;
    if (wheelIsDriven(i) && driven > 0 && braking == 0 && !(m_input.handbrake && !front))
      wheelForce = std::clamp(force / static_cast<float>(driven), -traction, traction);
    m_vehicle->applyEngineForce(wheelForce, i);
    m_vehicle->setBrake(wheelForce != 0 ? 0.0f : brake, i);
  }
  applyResistance(dt);
}

// Air drag and rolling loss, which Bullet's vehicle does not model.
void VehicleController::applyResistance(float dt) {
  const VehicleTuning& t = m_tuning;
  RigidBody* body = m_body.get();
  btRigidBody* chassis = body ? bulletBody(*body) : nullptr;
  if (!chassis) return;
  btVector3 v = chassis->getLinearVelocity();
  const float speed = v.length();
  if (speed < 1e-3f) return;
  const float topMs = std::max(t.topSpeedKmh / KmhPerMs, 1.0f);
  const float topGearForce = t.engineForceN * t.topGearForceShare;
  const float dragCoefficient = t.dragShareAtTopSpeed * topGearForce / (topMs * topMs);
  float rolling = 0;
  int inContact = 0;
  for (int i = 0; i < WheelCount; ++i) {
    if (!m_vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact) continue;
    rolling += m_wheels[i].rolling;
    ++inContact;
  }
  const float rollingForce = inContact ? rolling / WheelCount * t.massKg * Gravity : 0.0f;
  const float force = dragCoefficient * speed * speed + rollingForce;
  // Never more than it takes to stop: resistance does not push backwards.
  const float impulse = std::min(force * dt, speed * t.massKg);
  chassis->applyCentralImpulse(-v / speed * impulse);
}

// [Section] Wheels -----------------------------------------------------------------

void VehicleController::updateSurfaces() {
  const auto& hits = m_raycaster->hits;
  if (hits.size() != WheelCount) return;
  for (int i = 0; i < WheelCount; ++i) {
    WheelState& w = m_wheels[i];
    Collider* ground = hits[static_cast<size_t>(i)];
    if (!ground || ground == w.ground.get()) continue;
    w.ground = ground;
    const GroundSurface* s = ground->object().getComponentInParent<GroundSurface>();
    w.surface = s ? s->surface : Surface::Asphalt;
    const SurfaceGrip g = surfaceGrip(w.surface);
    w.grip = s ? s->grip() : g.grip;
    w.rolling = g.rollingResistance;
  }
}

void VehicleController::updateWheelObjects() {
  RigidBody* body = m_body.get();
  const btRigidBody* chassisBody = body ? bulletBody(*body) : nullptr;
  if (!chassisBody) return;
  const btTransform& chassis = chassisBody->getWorldTransform();
  // Wheels are usually the vehicle's children: their poses go in relative to it, with
  // one inverse of its pose for all four rather than one per wheel.
  const Mat4 toVehicle = transform().worldToLocal();
  const Quat vehicleRot = transform().rotation();
  for (int i = 0; i < WheelCount; ++i) {
    SceneObject* o = wheelObjects[static_cast<size_t>(i)].get();
    if (!o) continue;
    // Worked out here rather than by Bullet's wheel transform update, which would also
    // clear the contact flags the next step still reads.
    const btWheelInfo& w = m_vehicle->getWheelInfo(i);
    const btVector3 hardPoint = chassis(w.m_chassisConnectionPointCS);
    const btVector3 down = chassis.getBasis() * w.m_wheelDirectionCS;
    const Vec3 pos = fromBt(hardPoint + down * w.m_raycastInfo.m_suspensionLength);
    const Quat turn = angleAxis(w.m_steering * Rad2Deg, WorldUp) *
                      angleAxis(std::fmod(w.m_rotation, 2 * Pi) * Rad2Deg, WorldRight);
    Transform& wheel = o->transform();
    if (o->parent() == &object()) {
      wheel.setLocalPosition(Vec3(toVehicle * Vec4(pos, 1.0f)));
      wheel.setLocalRotation(turn);
    } else {
      wheel.setPositionAndRotation(pos, vehicleRot * turn);
    }
  }
}

void VehicleController::onUpdate() noexcept {
  if (!onEngineSound) return;
  onEngineSound(EngineSound{m_gearbox.rpm(), m_throttleShown, m_gearbox.gear()});
}

}  // namespace engine
