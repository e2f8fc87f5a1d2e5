/*
 * Moves a camera object between stations, one move at a time. The next and previous calls choose
 * an index and hand it to moveTo, which records the start time, the length and the target;
 * onUpdate then carries the move on until the fraction reaches 1. Those two calls tour stations 1
 * and up as a ring, while station 0 is the starting place. NextPosition is one more than the
 * station last moved to, so it can equal the station count.
 */
#include "cameras/garage_camera_movement.h"

#include "platform/core/value_text.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace offroad {

namespace {
// A move shorter than this has arrived before it starts.
constexpr float ArrivedDistance = 1e-5f;
}  // namespace

void GarageCameraMovement::onFirstFrame() noexcept {
  engine::SceneObject* moved = CameraPosition.get();
  engine::SceneObject* start = CameraCarPositions.empty() ? nullptr : CameraCarPositions[0].get();
  if (moved && start)
    moved->transform().setPosition(start->transform().position());
  else
    engine().log().error("GarageCameraMovement: the camera object or station 0 is missing; the camera stays put");
  MakeMovement = false;
  NextPosition = 1;
}

// Writes both pointers whatever the result, and checks them separately so that each missing part
// gets its own log line.
bool GarageCameraMovement::parts(int32_t index, engine::SceneObject*& moved, engine::SceneObject*& station) noexcept {
  moved = CameraPosition.get();
  station = index >= 0 && static_cast<size_t>(index) < CameraCarPositions.size()
                ? CameraCarPositions[static_cast<size_t>(index)].get()
                : nullptr;
  if (!moved) engine().log().error("GarageCameraMovement: the camera object is missing");
  if (!station) engine().log().error("GarageCameraMovement: station " + engine::toText(index) + " is missing");
  return moved && station;
}

// A call during a move starts a new one from wherever the camera is now. If a part is missing
// nothing is changed, so a move already under way carries on.
void GarageCameraMovement::moveTo(int32_t index) noexcept {
  engine::SceneObject* moved = nullptr;
  engine::SceneObject* station = nullptr;
  if (!parts(index, moved, station)) return;
  startTime = engine().time().gameTime();
  // Kept as an index, so onUpdate looks the station up afresh each frame and follows it if it
  // moves.
  m_moveTarget = index;
  const engine::Vec3 goal = station->transform().position();
  journeyLength = glm::length(goal - moved->transform().position());
  NextPosition = index + 1;
  if (journeyLength < ArrivedDistance) {
    // Nothing to travel: the fraction would be 0/0 and the move would never end.
    moved->transform().setPosition(goal);
    distCovered = 0;
    fracJourney = 1;
    MakeMovement = false;
    return;
  }
  MakeMovement = true;
}

void GarageCameraMovement::ChangeCameraPositiontoNextVehicle() noexcept {
  const auto count = static_cast<int32_t>(CameraCarPositions.size());
  if (NextPosition < count)
    engine().log().error("Total Length is" + engine::toText(count));
  else
    NextPosition = 1;  // station 0 is never revisited
  // Reached only with fewer than two stations, since NextPosition has otherwise been brought into
  // range. With 4 stations the calls visit 1, 2, 3; NextPosition is then 4 and goes back to 1.
  if (NextPosition >= count) {
    engine().log().error("GarageCameraMovement: " + engine::toText(count) +
                         " stations leave no vehicle station to move to; the camera stays put");
    return;
  }
  moveTo(NextPosition);
}

void GarageCameraMovement::ChangeCameraPositiontoPreviousVehicle() noexcept {
  const auto count = static_cast<int32_t>(CameraCarPositions.size());
  if (count < 2) {
    engine().log().error("GarageCameraMovement: " + engine::toText(count) +
                         " stations leave no vehicle station to move to; the camera stays put");
    return;
  }
  // The station last moved to is NextPosition - 1; the one before it wraps past 1.
  int32_t previous = NextPosition - 2;
  // With 4 stations, after station 3 NextPosition is 4 and this gives 2; after station 1 it gives
  // 0, which wraps to 3. Before the first move it is 1 - 2 = -1, which wraps to 3 too.
  if (previous < 1 || previous >= count) previous = count - 1;
  moveTo(previous);
}

void GarageCameraMovement::onUpdate() noexcept {
  if (!MakeMovement) return;
  engine::SceneObject* moved = nullptr;
  engine::SceneObject* station = nullptr;
  // A part that vanishes during the move ends it, so the error is not logged again every frame.
  if (!parts(m_moveTarget, moved, station)) {
    MakeMovement = false;
    return;
  }
  distCovered = static_cast<float>((engine().time().gameTime() - startTime) * speed);
  // The length is not 0 for a move begun by moveTo, which finishes shorter ones on the spot.
  fracJourney = distCovered / journeyLength;
  engine::Transform& t = moved->transform();
  // The fraction grows with time but is applied to what is left of the way: frames at 0.1 and 0.2
  // leave 0.9 * 0.8 = 0.72 of the trip, not 0.8. Clamping stops an overshoot, and at 1 the camera
  // lands on the station.
  t.setPosition(glm::mix(t.position(), station->transform().position(), engine::clamp01(fracJourney)));
  if (fracJourney >= 1) MakeMovement = false;
}

}  // namespace offroad
