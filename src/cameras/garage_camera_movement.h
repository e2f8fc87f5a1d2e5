#pragma once
// Glides a camera (or its holder) from one fixed station to the next, one station per
// vehicle, when the garage asks it to. Station 0 is where it starts; the moves cycle
// through the others.

#include <cstdint>
#include <vector>

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace offroad {

class GarageCameraMovement : public engine::Component {
  ENGINE_COMPONENT(GarageCameraMovement)
 public:
  std::vector<engine::Ref<engine::SceneObject>> CameraCarPositions;  // the stations
  engine::Ref<engine::SceneObject> CameraPosition;                   // what is moved
  float speed = 1.0f;        // distance units per second of game time
  double startTime = 0;      // game time at which the current move started
  float journeyLength = 0;   // straight-line length of the current move
  int32_t NextPosition = 0;  // station the next move goes to
  float distCovered = 0;
  float fracJourney = 0;     // distCovered / journeyLength
  bool MakeMovement = false; // a move is under way

  // Starts a move to the next station; after the last one, station 1 again.
  void ChangeCameraPositiontoNextVehicle() noexcept;
  // Starts a move to the station before the one last moved to; before station 1, the
  // last one.
  void ChangeCameraPositiontoPreviousVehicle() noexcept;

 protected:
  void onFirstFrame() noexcept override;
  void onUpdate() noexcept override;

 private:
  // Starts the move to station `index` (known to be in range).
  void moveTo(int32_t index) noexcept;
  // The moved object and the station, or false (logged) when either is missing.
  bool parts(int32_t index, engine::SceneObject*& moved, engine::SceneObject*& station) noexcept;

  int32_t m_moveTarget = 0;  // station of the current move
};

}  // namespace offroad
