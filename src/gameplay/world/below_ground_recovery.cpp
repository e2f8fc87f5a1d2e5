/*
 * In each late update, compares the current vehicle and the walking character with the terrain
 * height, remembers where each was last inside the bounds, and moves a fallen one back there. Each
 * has its own watch, so one is never put back at the other's place.
 */
#include "gameplay/world/below_ground_recovery.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "gameplay/controller/game_controller.h"
#include "platform/physics/height_field_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/vehicle/vehicle_controller.h"

namespace offroad {

float BelowGroundRecovery::groundAt(float x, float z) const {
  const engine::HeightFieldCollider* field = ground.get();
  if (!field) return 0;
  const engine::Vec3 origin = field->object().transform().position();
  return origin.y + field->heightAtLocal(x - origin.x, z - origin.z);
}

void BelowGroundRecovery::onLateUpdate() noexcept {
  GameController* controller = GameController::Instance.get();
  // Without a terrain groundAt returns 0, which would be taken for a real height, so nothing is
  // checked.
  if (!controller || !ground) return;
  guard(controller->currentVehicle.get(), m_vehicle, true);
  guard(controller->PlayerCharacter.get(), m_walker, false);
}

void BelowGroundRecovery::guard(engine::SceneObject* object, Watch& watch, bool vehicle) {
  if (!object || !object->activeInHierarchy()) return;
  const engine::Vec3 p = object->transform().position();
  // Comparisons with NaN are false, so the height test alone would miss a broken position. With
  // ground at 10, an object counts as fallen below 7.5.
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || p.y < groundAt(p.x, p.z) - BelowGroundM) {
    putBack(*object, watch, vehicle);
    return;
  }
  // Only places inside the bounds are worth coming back to.
  if (std::max(std::abs(p.x), std::abs(p.z)) <= insideHalfSize) {
    watch.lastGood = p;
    watch.seen = true;
  }
}

void BelowGroundRecovery::putBack(engine::SceneObject& object, const Watch& watch, bool vehicle) {
  const engine::Vec3 from = object.transform().position();
  engine::Vec3 to = watch.seen ? watch.lastGood : engine::Vec3{0, 0, 0};
  // With a half size of 120 the limit is 112, so a last place at x 118 becomes 112. The floor of 0
  // keeps the clamp's range valid when the bounds are smaller than the margin.
  const float limit = std::max(0.0f, insideHalfSize - BackInsideM);
  to.x = std::clamp(to.x, -limit, limit);
  to.z = std::clamp(to.z, -limit, limit);
  // The height is taken after clamping, because x and z may have moved.
  to.y = groundAt(to.x, to.z) + 1.0f;
  object.transform().setPosition(to);
  if (auto* controller = vehicle ? object.getComponent<engine::VehicleController>() : nullptr) {
    // Stands it on its wheels on the ground below, heading kept, at rest.
    controller->resetUpright();
  } else if (auto* body = object.getComponent<engine::RigidBody>()) {
    // Without this the body would keep the speed it gained while falling.
    body->setVelocity({0, 0, 0});
    body->setAngularVelocity({0, 0, 0});
  }
  // Read again for the log, since resetUpright may have moved the vehicle from the place set
  // above.
  const engine::Vec3 now = object.transform().position();
  engine().log().warning(fmt::format("Gameplay: {} fell below the ground at ({:.1f}, {:.1f}, {:.1f}); put back at ({:.1f}, {:.1f}, {:.1f})",
                                     vehicle ? "the vehicle" : "the player", from.x, from.y, from.z, now.x, now.y, now.z));
}

}  // namespace offroad
