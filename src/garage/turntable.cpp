/*
 * Adds a small turn to the object's rotation at each update, scaled by frame time so the speed
 * does not depend on the frame rate.
 */
#include "garage/turntable.h"

#include "platform/math/math.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace offroad {

void Turntable::onUpdate() noexcept {
  const engine::Quat turn = engine::angleAxis(degreesPerSec * engine().time().deltaTime(), engine::WorldUp);
  // The turn is multiplied on the left, which applies it about the world's axis even when the
  // object is tilted. Normalizing stops rounding errors from building up in a rotation that is fed
  // back every frame.
  transform().setRotation(glm::normalize(turn * transform().rotation()));
}

}  // namespace offroad
