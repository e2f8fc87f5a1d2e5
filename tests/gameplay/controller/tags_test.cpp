/*
 * Brings mission components into contact with an object under nine different tags and checks that
 * they react to their own tag alone. A table pairs a component with its tag and a function that
 * adds it to a host, delivers the contact and reads one effect that proves a reaction. The loop at
 * the end runs all 90 pairs, ten probes by nine tags, each in a rebuilt scene. Probes that need
 * the controller read it when called, so they see the scene just built.
 */
#include "gameplay/controller/tags.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "gameplay/countdown/increase_timer.h"
#include "gameplay/triggers/check_point.h"
#include "gameplay/triggers/check_point_script.h"
#include "gameplay/triggers/collectible.h"
#include "gameplay/triggers/detect_the_carand_btn.h"
#include "gameplay/triggers/level_completeon_trigger.h"
#include "gameplay/triggers/level_failon_ground.h"
#include "gameplay/triggers/objects_disabler_afer_player_collision.h"
#include "gameplay/triggers/stones_script.h"
#include "platform/character/walking_character.h"
#include "support/level_scene.h"

namespace offroad {
namespace {

// Each mission component answers to one tag, compared exactly: near misses in case or
// spacing, and the other player tags, do nothing.
class MissionTags : public testing::LevelSceneTest {
 protected:
  struct Probe {
    const char* component;
    std::string tag;
    // Adds the component to `host`, delivers a contact from an object tagged `tag` and
    // returns whether the component reacted.
    std::function<bool(engine::SceneObject& host, engine::SceneObject& other)> reacts;
  };
};

TEST_F(MissionTags, EachComponentAnswersOnlyToItsExactTag) {
  const std::vector<Probe> probes = {
      {"checkPoint", "PlayerCar",
       [this](engine::SceneObject& host, engine::SceneObject& other) {
         auto& c = host.addComponent<checkPoint>();
         runFrames(1);
         c.handleEntered(other);
         return !host.activeSelf();
       }},
      {"CheckPointScript", "Player",
       [](engine::SceneObject& host, engine::SceneObject& other) {
         // The contact comes straight after the component is added, without the frame that the
         // other probes run first.
         host.addComponent<CheckPointScript>().handleEntered(other);
         return !host.activeSelf();
       }},
      {"StonesScript", "PlayerCar",
       [this](engine::SceneObject& host, engine::SceneObject& other) {
         auto& c = host.addComponent<StonesScript>();
         runFrames(1);
         c.handleEntered(other);
         return !host.activeSelf();
       }},
      {"Collectible", "PlayerCar",
       [this](engine::SceneObject& host, engine::SceneObject& other) {
         auto& c = host.addComponent<Collectible>();
         c.total = 5;
         runFrames(1);
         c.handleEntered(other);
         // The count is static, so it has to be back at zero for each new scene: PlayerCar is the
         // first tag tried, and a count left at 1 would make the eight tags after it look like
         // reactions.
         return Collectible::collected() == 1;
       }},
      {"LevelCompleteonTrigger", "PlayerCollider",
       [this](engine::SceneObject& host, engine::SceneObject& other) {
         auto& c = host.addComponent<LevelCompleteonTrigger>();
         runFrames(1);
         c.handleEntered(other);
         return controller->outcome() == GameController::Outcome::Completed;
       }},
      {"LevelFailonGround (volume)", "GroundCollider",
       [this](engine::SceneObject& host, engine::SceneObject& other) {
         auto& c = host.addComponent<LevelFailonGround>();
         runFrames(1);
         c.handleEntered(other);
         // In a volume the failure is only scheduled, so the pending call is what can be seen
         // right after the contact.
         return c.isInvoking("LevelFail");
       }},
      {"LevelFailonGround (impact)", "Ground",
       [this](engine::SceneObject& host, engine::SceneObject& other) {
         auto& c = host.addComponent<LevelFailonGround>();
         runFrames(1);
         c.handleImpact(other);
         return controller->outcome() == GameController::Outcome::Failed;
       }},
      {"DetectTheCarandBtn", "PlayerCollider",
       [this](engine::SceneObject& host, engine::SceneObject& other) {
         auto& c = host.addComponent<DetectTheCarandBtn>();
         c.GoInsidertheCarBtn = &makeObject("GetIn");
         // The spot answers to the walking character's collider only.
         engine::SceneObject& person = makeObject("Person");
         person.addComponent<engine::WalkingCharacter>();
         other.setParent(&person);
         // The frame must pass before the contact: the spot hides its button at its first frame,
         // and a button still showing from its creation would count as a reaction.
         runFrames(1);
         c.handleEntered(other);
         return c.GoInsidertheCarBtn.get()->activeSelf();
       }},
      {"ObjectsDisablerAferPlayerCollision", "PlayerCar",
       [this](engine::SceneObject& host, engine::SceneObject& other) {
         auto& c = host.addComponent<ObjectsDisablerAferPlayerCollision>();
         runFrames(1);
         c.handleEntered(other);
         return !host.activeSelf();
       }},
      {"IncreaseTimer", "PlayerCar",
       [this](engine::SceneObject& host, engine::SceneObject& other) {
         auto& c = host.addComponent<IncreaseTimer>();
         c.TimetoIncrease = 10;
         runFrames(1);
         c.handleEntered(other);
         // 90 s plus the bonus of 10. The host's own state would not tell the tags apart, since a
         // contact with a wrong tag uses up the bonus too.
         return controller->levelInfo[0].levelTime == 100;
       }},
  };
  const std::vector<std::string> tags = {"PlayerCar", "Player",       "PlayerCollider", "Ground", "GroundCollider",
                                         "playercar", "PlayerCar ",   "Untagged",       ""};
  for (const auto& probe : probes) {
    for (const auto& tag : tags) {
      SCOPED_TRACE(std::string(probe.component) + " entered by \"" + tag + "\"");
      // A reaction can switch objects off or end the level, so a scene left over from one pair
      // would spoil the next.
      rebuild();
      setUp();
      engine::SceneObject& host = makeObject("Host");
      engine::SceneObject& other = makeObject("Other");
      other.setTag(tag);
      // Checks both directions: the matching tag must cause a reaction and the other eight must
      // not.
      EXPECT_EQ(probe.reacts(host, other), tag == probe.tag);
    }
  }
}

}  // namespace
}  // namespace offroad
