#pragma once
// Everything that makes one vehicle drive the way it does, as plain data, plus the
// ground kinds its tyres know. Content defines one VehicleTuning per vehicle.
//
// Vehicle frame: x right, y up, z forward; the origin is the point between the wheels
// on the ground when the vehicle stands at rest (see wheelConnectionHeight).

#include <string>

#include "platform/math/math.h"

namespace engine {

// Which wheels the engine drives. The numbers are the game's drive-type values.
enum class DriveType : int {
  FrontWheel = 0,  // front axle only
  RearWheel = 1,   // rear axle only
  AllWheel = 2,    // all four, force split evenly
};

// Ground kinds the tyres tell apart (see GroundSurface).
enum class Surface : int {
  Asphalt = 0,  // roads; full grip, little rolling loss
  Dirt = 1,     // tracks
  Grass = 2,
  Snow = 3,
  Sand = 4,     // soft: slows the vehicle a lot
  Mud = 5,      // soft and slippery
};

struct SurfaceGrip {
  float grip;               // multiplies the tyre grip
  float rollingResistance;  // rolling loss as a share of the vehicle's weight
};
// The grip table of the ground kinds.
SurfaceGrip surfaceGrip(Surface surface);
const char* surfaceName(Surface surface);

struct VehicleTuning {
  std::string name = "Vehicle";

  // --- Mass and engine -------------------------------------------------------
  float massKg = 1600;
  float topSpeedKmh = 120;         // governed: the engine gives nothing beyond it
  float reverseTopSpeedKmh = 25;
  float engineForceN = 8000;       // force at the wheels in first gear, full throttle
  int gearCount = 5;               // automatic, at least 1
  float topGearForceShare = 0.45f; // top gear's force as a share of first gear's
  // Air drag at top speed as a share of the top gear's force; below 1 so the engine
  // always has force left to reach top speed on firm ground.
  float dragShareAtTopSpeed = 0.5f;
  float engineBrakeShare = 0.04f;  // coasting drag as a share of the weight
  DriveType driveType = DriveType::AllWheel;

  // --- Brakes ------------------------------------------------------------------
  float brakeForceN = 14000;       // all wheels together, 60 % front
  float handbrakeForceN = 9000;    // rear wheels
  float handbrakeRearGrip = 0.55f; // rear grip share while the handbrake is on

  // --- Tyres and steering --------------------------------------------------------
  float grip = 1.3f;               // tyre friction coefficient on asphalt
  float maxSteerDeg = 33;          // front wheel angle at full lock, standing still
  float highSpeedSteerShare = 0.3f;  // share of full lock left at top speed
  float steerSpeedDegPerSec = 140; // how fast the front wheels turn towards the input

  // --- Body ------------------------------------------------------------------------
  Vec3 chassisSize{1.9f, 0.9f, 4.3f};
  Vec3 chassisCenter{0, 1.05f, 0};
  Vec3 centerOfMass{0, 0.55f, 0.1f};

  // --- Wheels and suspension ----------------------------------------------------------
  float wheelRadius = 0.42f;
  float wheelWidth = 0.32f;
  float wheelbase = 2.7f;          // front axle at +wheelbase/2, rear at -wheelbase/2
  float trackWidth = 1.62f;
  float suspensionRestLength = 0.4f;  // spring length without load, m
  float suspensionTravel = 0.3f;      // allowed compression and extension, m
  // Spring rate per kilogram of vehicle (N/m per kg): sag at rest is 9.81 / (4 x this).
  float suspensionStiffness = 38;
  float suspensionDampingRatio = 0.35f;  // share of critical damping
  float rollInfluence = 0.12f;           // 0: side forces act at the centre of mass (no roll)

  // Height of the wheel connection points above the origin, so that the sprung
  // vehicle rests with its origin on the ground.
  float wheelConnectionHeight() const {
    return wheelRadius + suspensionRestLength - 9.81f / (4.0f * suspensionStiffness);
  }
};

}  // namespace engine
