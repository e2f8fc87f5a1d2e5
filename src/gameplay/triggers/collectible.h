#pragma once
// An item counted against the level's total. Every collectible of the scene shares one
// count; each qualifying entry adds one, and when the count reaches the entered item's
// total the level completes half a second later. A collectible never hides itself:
// another component on the item (such as ObjectsDisablerAferPlayerCollision) does.

#include <cstdint>

#include "platform/core/handle.h"
#include "platform/scene/component.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace offroad {

class GameController;

class Collectible : public engine::Component {
  ENGINE_COMPONENT(Collectible)
 public:
  static constexpr double CompleteDelaySec = 0.5;

  int32_t total = 0;  // items to collect in the level
  engine::Ref<GameController> gController;

  // Items taken in this gameplay scene; 0 whenever a scene loads.
  static int32_t collected();

  void handleEntered(engine::SceneObject& other);
  void LevelComplete();

  // Contacts from the physics world, passed to the handlers above.
  void onTriggerEntered(engine::Collider& other) noexcept override;

 protected:
  void onCreated() noexcept override;
  void onFirstFrame() noexcept override;

 private:
  static int32_t& count(engine::Engine& e);
  void showCount();
};

}  // namespace offroad
