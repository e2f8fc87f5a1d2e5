/*
 * Shows the button when the walking character's collider enters, and hides it at the first frame,
 * when that collider leaves and when the spot is spent. Once spent, the flag makes both contact
 * handlers do nothing, so later contacts cannot bring the button back.
 */
#include "gameplay/triggers/detect_the_carand_btn.h"

#include "gameplay/controller/controller_access.h"
#include "gameplay/controller/tags.h"
#include "platform/character/walking_character.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_object.h"

namespace offroad {

void DetectTheCarandBtn::onFirstFrame() noexcept {
  setShownChecked(*this, GoInsidertheCarBtn, false, "GoInsidertheCarBtn");
}

bool DetectTheCarandBtn::isWalker(const engine::SceneObject& other) {
  // The tag is compared first, so the search up the parents runs only for objects that carry it.
  return other.tag() == tags::PlayerCollider && other.getComponentInParent<engine::WalkingCharacter>() != nullptr;
}

void DetectTheCarandBtn::handleEntered(engine::SceneObject& other) {
  if (!m_spent && isWalker(other)) setShownChecked(*this, GoInsidertheCarBtn, true, "GoInsidertheCarBtn");
}

void DetectTheCarandBtn::handleLeft(engine::SceneObject& other) {
  if (!m_spent && isWalker(other)) setShownChecked(*this, GoInsidertheCarBtn, false, "GoInsidertheCarBtn");
}

void DetectTheCarandBtn::spend() {
  // A repeated call leaves the button as it is.
  if (!m_spent) setShownChecked(*this, GoInsidertheCarBtn, false, "GoInsidertheCarBtn");
  m_spent = true;
}

void DetectTheCarandBtn::onTriggerEntered(engine::Collider& other) noexcept { handleEntered(other.object()); }
void DetectTheCarandBtn::onTriggerLeft(engine::Collider& other) noexcept { handleLeft(other.object()); }

}  // namespace offroad
