/*
 * Switches one button by trigger contacts: hidden at the first frame, then shown or hidden as an
 * object tagged PlayerCollider enters or leaves, while other tags change nothing.
 */
#include "gameplay/detect_the_carand_btn.h"

#include "gameplay/controller_access.h"
#include "gameplay/tags.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_object.h"

namespace offroad {

void DetectTheCarandBtn::onFirstFrame() noexcept {
  setShownChecked(*this, GoInsidertheCarBtn, false, "GoInsidertheCarBtn");
}

void DetectTheCarandBtn::handleEntered(engine::SceneObject& other) {
  if (other.tag() == tags::PlayerCollider) setShownChecked(*this, GoInsidertheCarBtn, true, "GoInsidertheCarBtn");
}

void DetectTheCarandBtn::handleLeft(engine::SceneObject& other) {
  if (other.tag() == tags::PlayerCollider) setShownChecked(*this, GoInsidertheCarBtn, false, "GoInsidertheCarBtn");
}

// The tag is tested on the collider's own object, so a tag set only on its parent does not count.
void DetectTheCarandBtn::onTriggerEntered(engine::Collider& other) noexcept { handleEntered(other.object()); }
void DetectTheCarandBtn::onTriggerLeft(engine::Collider& other) noexcept { handleLeft(other.object()); }

}  // namespace offroad
