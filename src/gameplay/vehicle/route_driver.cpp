#include "gameplay/vehicle/route_driver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gameplay/controller/game_controller.h"
#include "gameplay/triggers/sheep_script.h"
#include "platform/input/input.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/vehicle/vehicle_controller.h"

namespace offroad {

namespace {

constexpr float SharpBendDeg = 35;      // beyond this off the aim, ease off to a crawl
constexpr float FullLockDeg = 25;       // steering reaches full lock this far off the aim
constexpr float PastTheEndM = 5;        // brake this far past the route's last point
constexpr float AnimalAheadM = 16;      // wait for an animal this close ahead...
constexpr float AnimalSideM = 5;        // ...and this close to the vehicle's line
constexpr float WalkReachM = 0.8f;      // a walk point counts as reached this close

// Signed angle in degrees from heading `from` to direction `to`; positive is to the left.
float angleTo(engine::Vec2 from, engine::Vec2 to) {
  const float cross = from.x * to.y - from.y * to.x;
  return std::atan2(cross, glm::dot(from, to)) * engine::Rad2Deg;
}

engine::Vec2 heading(const engine::SceneObject& o) {
  const engine::Vec3 f = o.transform().forward();
  const engine::Vec2 flat{f.x, f.z};
  return glm::length(flat) > 1e-5f ? glm::normalize(flat) : engine::Vec2{0, 1};
}

}  // namespace

engine::DriverInput RouteDriver::drive(const engine::SceneObject& vehicle, float speedKmh) {
  engine::DriverInput in;
  if (route.size() < 2) {
    in.brake = 1;
    return in;
  }
  const engine::Vec3 p = vehicle.transform().position();
  const engine::Vec2 at{p.x, p.z};
  // Move on along the route once the next point is passed or close.
  while (m_segment + 2 < route.size()) {
    const engine::Vec2 a = route[m_segment], b = route[m_segment + 1];
    const engine::Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    if (len2 > 0 && glm::dot(at - a, ab) / len2 < 1.0f && glm::length(b - at) > 4) break;
    ++m_segment;
  }
  const engine::Vec2 a = route[m_segment], b = route[m_segment + 1];
  const float segmentLength = glm::length(b - a);
  const engine::Vec2 ab = segmentLength > 0 ? (b - a) / segmentLength : engine::Vec2{0, 1};
  const float along = glm::dot(at - a, ab);
  // The point a few metres further along the route, into the next segments when this one ends.
  float left = LookAheadM;
  engine::Vec2 aim = a + ab * std::max(along, 0.0f);
  for (size_t k = m_segment; k + 1 < route.size(); ++k) {
    const engine::Vec2 end = route[k + 1];
    const float room = glm::length(end - aim);
    if (room >= left || k + 2 == route.size()) {
      aim += (room > 0 ? (end - aim) / room : engine::Vec2{0, 0}) * left;
      break;
    }
    left -= room;
    aim = end;
  }
  const engine::Vec2 fwd = heading(vehicle);
  const engine::Vec2 to = glm::length(aim - at) > 1e-5f ? glm::normalize(aim - at) : fwd;
  const float angle = angleTo(fwd, to);
  in.steering = std::clamp(-angle / FullLockDeg, -1.0f, 1.0f);
  in.throttle = std::abs(angle) > SharpBendDeg ? 0.3f : (speedKmh > paceKmh ? 0.0f : 1.0f);
  if (m_segment + 2 == route.size() && along > segmentLength + PastTheEndM) {
    in.throttle = 0;
    in.brake = 1;
  }
  // A careful driver waits for an animal crossing just ahead.
  for (sheepScript* sheep : engine().world().findObjectsOfType<sheepScript>()) {
    const engine::Vec3 d = sheep->object().transform().position() - p;
    const float ahead = d.x * fwd.x + d.z * fwd.y;
    const float side = std::abs(d.x * fwd.y - d.z * fwd.x);
    if (ahead > 0 && ahead < AnimalAheadM && side < AnimalSideM) {
      in.throttle = 0;
      in.brake = speedKmh > 1 ? 1.0f : 0.0f;
    }
  }
  return in;
}

engine::Vec2 RouteDriver::walkStep(const engine::SceneObject& walker) {
  const engine::Vec3 p = walker.transform().position();
  while (m_walkPoint < walk.size()) {
    const engine::Vec3 d = walk[m_walkPoint] - p;
    if (glm::length(engine::Vec2{d.x, d.z}) > WalkReachM) break;
    ++m_walkPoint;
  }
  if (m_walkPoint >= walk.size()) return {0, 0};
  const engine::Vec3 d = walk[m_walkPoint] - p;
  const float angle = angleTo(heading(walker), glm::normalize(engine::Vec2{d.x, d.z}));
  const float forward = std::abs(angle) < 40 ? 1.0f : 0.0f;
  return {forward, std::clamp(-angle / 30.0f, -1.0f, 1.0f)};
}

bool RouteDriver::active() const {
  return engaged || engine().input().axis(AutopilotAxis) > 0.5f;
}

void RouteDriver::onLateUpdate() noexcept {
  if (!active()) return;
  GameController* c = GameController::Instance.get();
  // The opening tour holds the player's controls back; so it holds the driver's.
  if (!c || c->isTourPlaying()) return;
  engine::Input& input = engine().input();
  engine::SceneObject* person = c->PlayerCharacter.get();
  if (person && person->activeInHierarchy()) {
    // Through the walking controls' own axes, which they pass on whatever the order in
    // which the frame's components run.
    const engine::Vec2 step = walkStep(*person);
    input.setAxis("Vertical", step.x);
    input.setAxis("Horizontal", step.y);
    return;
  }
  if (!walk.empty()) {
    input.setAxis("Vertical", std::numeric_limits<float>::quiet_NaN());
    input.setAxis("Horizontal", std::numeric_limits<float>::quiet_NaN());
  }
  engine::SceneObject* car = c->currentVehicle.get();
  if (!car || !car->activeInHierarchy()) return;
  if (auto* v = car->getComponent<engine::VehicleController>()) v->setDriverInput(drive(*car, v->currentSpeedKmh()));
}

}  // namespace offroad
