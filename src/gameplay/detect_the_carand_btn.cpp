#include "gameplay/detect_the_carand_btn.h"

#include "gameplay/controller_access.h"
#include "gameplay/tags.h"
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

}  // namespace offroad
