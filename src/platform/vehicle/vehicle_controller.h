#pragma once
// A drivable vehicle on Bullet's raycast vehicle: the chassis is the RigidBody on this
// component's object (with its colliders), the four wheels are suspension rays. Each
// physics step turns the driver's input into steering, engine force and brakes, picks
// a gear, and sets each tyre's grip from the ground under it.
//
// Wheels: 0 front left, 1 front right, 2 rear left, 3 rear right.
// Driver input comes from the on-screen controls (VehicleControlsCanvas), which also
// read the keyboard and game controllers, or from code through setDriverInput.

#include <array>
#include <functional>
#include <memory>

#include "platform/core/handle.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/component.h"
#include "platform/vehicle/gearbox.h"
#include "platform/vehicle/vehicle_tuning.h"

class btRaycastVehicle;

namespace engine {

class Collider;
class RigidBody;
class SceneObject;

struct DriverInput {
  float steering = 0;      // -1 full left .. 1 full right
  float throttle = 0;      // 0..1
  float brake = 0;         // 0..1; held at a standstill it reverses
  bool handbrake = false;  // locks the rear wheels and loosens their grip
};

// What the engine-sound hook gets each frame.
struct EngineSound {
  float rpm = 0;       // 0..1
  float throttle = 0;  // 0..1 (reverse included)
  int gear = 1;        // 1..n, -1 reverse
};

class VehicleController : public Component, public StepListener {
  ENGINE_COMPONENT(VehicleController)
 public:
  static constexpr int WheelCount = 4;

  VehicleController();
  explicit VehicleController(VehicleTuning tuning);
  ~VehicleController() override;

  const VehicleTuning& tuning() const noexcept { return m_tuning; }
  // Replaces the tuning; the wheels are rebuilt at the next step.
  void setTuning(const VehicleTuning& tuning);

  DriveType driveType() const noexcept { return m_tuning.driveType; }
  // Takes effect at the next step, also while driving.
  void setDriveType(DriveType type) noexcept { m_tuning.driveType = type; }

  // Signed speed along the vehicle's forward axis, km/h.
  float currentSpeedKmh() const;
  // Sets the chassis velocity to this speed along the vehicle's forward axis (a fall
  // keeps going) and scales the spin down with it: 0.01 leaves it almost at rest.
  void setCurrentSpeedKmh(float speedKmh);

  // The player's steering feel, times the tuning's steering rate: turning towards the
  // input (sensitivity) and coming back towards centre (return). 1 leaves the tuning's.
  float steerRateScale = 1;
  float steerReturnScale = 1;

  void setDriverInput(const DriverInput& input) noexcept { m_input = input; }
  // Called at every physics step with the input that step drives with, before it is
  // used: a recorder keeps it, a replay puts the recorded one in its place.
  std::function<void(DriverInput&)> onStepInput;
  const DriverInput& driverInput() const noexcept { return m_input; }

  // Stands the vehicle upright where it is, heading kept, on the ground below it (or
  // lifted a little when there is none), at rest.
  void resetUpright();

  // --- Engine ----------------------------------------------------------------------
  float engineRpm() const noexcept { return m_gearbox.rpm(); }  // 0..1
  int currentGear() const noexcept { return m_gearbox.gear(); }
  // Called once per frame with the engine state; an audio source can follow the rpm
  // with its pitch and volume.
  std::function<void(const EngineSound&)> onEngineSound;

  // --- Wheels --------------------------------------------------------------------------
  // Objects that show the wheels; their poses follow the wheels after every step.
  std::array<Ref<SceneObject>, WheelCount> wheelObjects;
  bool wheelIsDriven(int wheel) const noexcept;
  bool wheelInContact(int wheel) const;
  float wheelDriveForceN(int wheel) const;  // as handed to the wheel in the last step
  Surface wheelSurface(int wheel) const noexcept { return m_wheels[clampWheel(wheel)].surface; }
  float steeringAngleDeg() const noexcept { return m_steerDeg; }
  // The raycast vehicle, once the chassis is in the physics world.
  bool ready() const noexcept { return m_vehicle != nullptr; }

  void beforePhysicsStep(double stepSec) noexcept override;
  void afterPhysicsStep(double stepSec) noexcept override;

 protected:
  void onEnabled() noexcept override;
  void onDisabled() noexcept override;
  void onRemoved() noexcept override;
  void onUpdate() noexcept override;

 private:
  struct WheelState {
    Surface surface = Surface::Asphalt;
    float grip = 1.0f;
    float rolling = 0.015f;
    Ref<Collider> ground;  // last ground under the wheel
  };
  struct Raycaster;
  static int clampWheel(int w) noexcept { return w < 0 ? 0 : (w >= WheelCount ? WheelCount - 1 : w); }

  bool ensureVehicle();
  void destroyVehicle();
  void drive(float dt);
  void applyResistance(float dt);
  void updateSurfaces();
  void updateWheelObjects();

  VehicleTuning m_tuning;
  Gearbox m_gearbox;
  DriverInput m_input;
  PhysicsWorld* m_world = nullptr;
  Ref<RigidBody> m_body;
  std::unique_ptr<Raycaster> m_raycaster;
  std::unique_ptr<btRaycastVehicle> m_vehicle;
  const void* m_chassis = nullptr;  // the Bullet body the vehicle was built on
  bool m_rebuild = false;
  std::array<WheelState, WheelCount> m_wheels;
  float m_steerDeg = 0;
  float m_standstillBrakeSec = 0;  // brake held at a standstill; reverse after a moment
  bool m_reversing = false;
  float m_throttleShown = 0;
};

}  // namespace engine
