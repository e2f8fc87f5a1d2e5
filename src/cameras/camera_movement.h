#pragma once
// The garage's selected-vehicle camera: eases its camera towards the station of the
// vehicle on display, in position and orientation, covering a share of the remaining
// way each frame. When the garage steps to another vehicle the camera glides to that
// vehicle's station by itself.

#include <cstdint>
#include <vector>

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace offroad {

class Carselection;

class CameraMovement : public engine::Component {
  ENGINE_COMPONENT(CameraMovement)
 public:
  // One station per vehicle, in the order of the garage's vehicle list.
  std::vector<engine::Ref<engine::SceneObject>> camPositions;
  engine::Ref<engine::SceneObject> MainCam;      // what is moved
  engine::Ref<Carselection> vehicleController;   // its vehicleIndex picks the station
  float speed = 0;  // approach rate per second of game time; 0 never moves

  // Nearer than this to the station the camera stands still, turned or not.
  static constexpr float ArrivedDistance = 0.1f;

 protected:
  void onUpdate() noexcept override;

 private:
  // The station to approach this frame, or null; a problem is logged once until it changes.
  engine::SceneObject* station() noexcept;
  void report(int64_t problem, const char* text) noexcept;

  int64_t m_reported = INT64_MIN;  // the problem last logged (a station index, or a code)
};

}  // namespace offroad
