/*
 * Scales the axis weights by speed and frame time, so the turn rate does not depend on the frame
 * rate.
 */
#include "gameplay/world/tyre_spin.h"

#include "platform/scene/engine.h"
#include "platform/scene/transform.h"

namespace offroad {

void TyreSpin::onLateUpdate() noexcept {
  transform().rotate(engine::Vec3{x, y, z} * speed * engine().time().deltaTime());
}

}  // namespace offroad
