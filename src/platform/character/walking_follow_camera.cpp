/*
 * Presets the follow distances and heights in the constructor, so later assignments still override
 * them, and offers a walking character's object as target, or null without one.
 */
#include "platform/character/walking_follow_camera.h"

#include "platform/character/walking_character.h"
#include "platform/scene/engine.h"

namespace engine {

WalkingFollowCamera::WalkingFollowCamera() {
  distance = 3.5f;
  minDistance = 3.0f;
  height = 2.0f;
  lookHeight = 1.5f;
  followSharpness = 6.0f;
  clearance = 0.25f;
}

SceneObject* WalkingFollowCamera::autoTarget() {
  WalkingCharacter* c = world().findObjectOfType<WalkingCharacter>();
  return c ? &c->object() : nullptr;
}

}  // namespace engine
