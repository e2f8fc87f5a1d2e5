#pragma once
// A steady driver for the player: in the vehicle it follows the level's route, steering
// toward a point a few metres ahead on it, holding a pace, easing off in sharp bends,
// waiting for an animal that crosses just ahead and braking past the route's end; on
// foot it walks the player through the walk's waypoints up to the parked vehicle.
//
// The level timings are tuned against it at the reference pace, and scripts play whole
// levels with it: it takes over while the input axis "Autopilot" is held above one
// half, or always once `engaged` is set. The player's own input is overridden while it
// drives (it writes its input after the on-screen controls have written theirs).

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace engine {
struct DriverInput;
class SceneObject;
}  // namespace engine

namespace offroad {

class RouteDriver : public engine::Component {
  ENGINE_COMPONENT(RouteDriver)
 public:
  static constexpr float ReferencePaceKmh = 45;
  static constexpr std::string_view AutopilotAxis = "Autopilot";
  static constexpr float LookAheadM = 7;

  std::vector<engine::Vec2> route;  // x, z of the route in driving order
  std::vector<engine::Vec3> walk;   // world points of the walk to the vehicle, in order
  float paceKmh = ReferencePaceKmh;
  bool engaged = false;

  // The input for `vehicle` now, moving on along the route as it is passed.
  engine::DriverInput drive(const engine::SceneObject& vehicle, float speedKmh);
  // Forward (-1..1) and turn (-1..1) for the walker now, moving on as points are reached;
  // both 0 once the last point is reached.
  engine::Vec2 walkStep(const engine::SceneObject& walker);

  size_t segment() const noexcept { return m_segment; }
  bool walkDone() const noexcept { return m_walkPoint >= walk.size(); }
  bool active() const;

 protected:
  void onLateUpdate() noexcept override;

 private:
  size_t m_segment = 0;
  size_t m_walkPoint = 0;
};

}  // namespace offroad
