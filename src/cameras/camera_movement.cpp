/*
 * Each frame onUpdate asks station() for the object to approach, then blends the camera's position
 * and rotation towards it by a share of the way that is left. Failures go through report(), which
 * shares m_reported with onUpdate, so a lasting problem gives one log line.
 */
#include "cameras/camera_movement.h"

#include <string>

#include "cameras/orbit_math.h"
#include "garage/carselection.h"
#include "platform/core/value_text.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace offroad {

namespace {
// Problems that are not a station index.
constexpr int64_t NoController = -1000000000000LL;
// Both codes lie far below the int32 range, so neither can equal a vehicleIndex that station()
// reports.
constexpr int64_t NoCamera = NoController - 1;
}  // namespace

void CameraMovement::report(int64_t problem, const char* text) noexcept {
  // Logged once, not every frame, until something else goes wrong.
  if (problem == m_reported) return;
  m_reported = problem;
  engine().log().error(std::string("CameraMovement: ") + text);
}

engine::SceneObject* CameraMovement::station() noexcept {
  const Carselection* garage = vehicleController.get();
  if (!garage) {
    report(NoController, "the garage controller is missing; the camera stays put");
    return nullptr;
  }
  const int32_t index = garage->vehicleIndex;
  engine::SceneObject* s =
      index >= 0 && static_cast<size_t>(index) < camPositions.size() ? camPositions[static_cast<size_t>(index)].get() : nullptr;
  if (!s) {
    report(index, ("no camera station for vehicle " + engine::toText(index) + " (" +
                   engine::toText(camPositions.size()) + " stations); the camera stays put")
                      .c_str());
    return nullptr;
  }
  return s;
}

void CameraMovement::onUpdate() noexcept {
  engine::SceneObject* goal = station();
  if (!goal) return;
  engine::SceneObject* cam = MainCam.get();
  if (!cam) {
    report(NoCamera, "MainCam is missing");
    return;
  }
  // Matches no problem value, so a fault that returns after a good frame is logged again.
  m_reported = INT64_MIN;
  engine::Transform& t = cam->transform();
  const engine::Vec3 target = goal->transform().position();
  if (glm::length(target - t.position()) < ArrivedDistance) return;
  // At speed 2 and a frame of 0.02 s this is 0.04, or 4% of the remaining distance, so the glide
  // slows as it nears the station.
  const float step = engine().time().deltaTime() * speed;
  t.setPositionAndRotation(glm::mix(t.position(), target, engine::clamp01(step)),
                           slerpShort(t.rotation(), goal->transform().rotation(), step));
}

}  // namespace offroad
