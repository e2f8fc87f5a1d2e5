// Collecting an object's children and marking an object tree static.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/scene_object.h"
#include "state/game_settings.h"
#include "state/my_utility_functions_handler.h"
#include "state/set_parent_and_children_static.h"
#include "support/game_fixture.h"

namespace offroad {
namespace {

using ObjectUtilitiesTest = testing::GameTest;

// Names of the slots; "" for an empty slot.
std::vector<std::string> names(const std::vector<engine::Ref<engine::SceneObject>>& slots) {
  std::vector<std::string> out;
  // An empty slot must be tested before get() is followed, since there is no object behind it to
  // ask for a name.
  for (const auto& s : slots) out.push_back(s ? s.get()->name() : "");
  return out;
}

// The result has as many slots as there are direct children. Active children fill it from the
// front and the rest stay empty: with B inactive, A, B, C gives A, C and one empty slot, not a gap
// in the middle.
TEST_F(ObjectUtilitiesTest, GetAllChildObjectsKeepsOneSlotPerChild) {
  auto& parent = world().createObject("Levels");
  for (const char* n : {"A", "B", "C"}) world().createObject(n, &parent);
  parent.child(1)->setActive(false);
  // A grandchild is not a direct child; an inactive parent does not hide its children.
  world().createObject("A1", parent.child(0));

  using Names = std::vector<std::string>;
  EXPECT_EQ(names(MyUtilityFunctionsHandler::GetAllChildObjects(&parent, false)), (Names{"A", "C", ""}));
  EXPECT_EQ(names(MyUtilityFunctionsHandler::GetAllChildObjects(&parent, true)), (Names{"A", "B", "C"}));
  // The parent's state changes nothing in the next result, so the filter must look at a child's
  // own flag and not at whether it is active in the tree.
  parent.setActive(false);
  EXPECT_EQ(names(MyUtilityFunctionsHandler::GetAllChildObjects(&parent, false)), (Names{"A", "C", ""}));

  auto& empty = world().createObject("Empty");
  EXPECT_TRUE(MyUtilityFunctionsHandler::GetAllChildObjects(&empty, false).empty());
  // A null parent gives an empty list, so callers need no check of their own.
  EXPECT_TRUE(MyUtilityFunctionsHandler::GetAllChildObjects(nullptr, true).empty());
}

TEST_F(ObjectUtilitiesTest, GetAllChildObjectsAllInactiveLeavesEverySlotEmpty) {
  auto& parent = world().createObject("P");
  for (const char* n : {"X", "Y"}) world().createObject(n, &parent).setActive(false);
  // Two empty slots and not an empty list: the size still tells how many children there are, so a
  // caller has to test a slot before using it.
  EXPECT_EQ(names(MyUtilityFunctionsHandler::GetAllChildObjects(&parent, false)),
            (std::vector<std::string>{"", ""}));
}

// The walk goes depth first: an object is logged, then its first child with everything below it,
// then the next child. Adding the component only prepares this; the first frame runs it.
TEST_F(ObjectUtilitiesTest, StaticWalkLogsParentsBeforeChildrenAtItsFirstFrame) {
  auto& root = world().createObject("Root");
  auto& a = world().createObject("A", &root);
  world().createObject("A1", &a);
  world().createObject("A2", &a);
  auto& b = world().createObject("B", &root);
  b.setActive(false);  // inactive objects are walked too
  world().createObject("B1", &b);
  root.addComponent<SetParentAndChildrenStatic>();
  EXPECT_FALSE(root.isStatic()) << "nothing before the first frame";

  runFrames(1);
  std::vector<std::string> lines;
  // Other messages may be in the log too, so just the lines with the walk's own phrase are kept,
  // in the order they were written.
  for (const auto& entry : logs().entries())
    if (entry.text.find(" is set to static: ") != std::string::npos) lines.push_back(entry.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"Root is set to static: True", "A is set to static: True",
                                             "A1 is set to static: True", "A2 is set to static: True",
                                             "B is set to static: True", "B1 is set to static: True"}));
  // Checks the flag itself at the deepest object, under the inactive B, because a log line alone
  // would not prove that it was set.
  EXPECT_TRUE(world().findAll("Root/B/B1").front()->isStatic());
}

TEST_F(ObjectUtilitiesTest, StaticWalkCanClearTheFlag) {
  auto& root = world().createObject("Root");
  auto& walker = root.addComponent<SetParentAndChildrenStatic>();
  // The child starts out static, so the check at the end can tell a cleared flag from one that was
  // never set.
  world().createObject("Kid", &root).setStatic(true);
  // Called directly and with no frame run, so the walk that the component does at its first frame
  // cannot set the flags again before the checks.
  walker.SetStaticRecursively(root, false);
  EXPECT_TRUE(logs().contains("Kid is set to static: False"));
  EXPECT_FALSE(root.child(0)->isStatic());
}

TEST_F(ObjectUtilitiesTest, GameSettingsInstanceIsTheLatestAndBothAreKept) {
  auto& first = world().createObject("S1").addComponent<GameSettings>();
  EXPECT_EQ(GameSettings::Instance.get(), &first);
  // The paused scale is small but not zero.
  EXPECT_FLOAT_EQ(first.pausedTimeScale, 0.001f);
  EXPECT_FLOAT_EQ(first.resumedTimeScale, 1.0f);
  EXPECT_EQ(first.gamePlaySceneName, "GamePlay");
  // A second instance takes over Instance but does not remove the first. Both objects stay live
  // and persistent, so code that needs the current settings has to go through Instance and not
  // keep an older pointer.
  auto& second = world().createObject("S2").addComponent<GameSettings>();
  EXPECT_EQ(GameSettings::Instance.get(), &second);
  EXPECT_TRUE(first.isLive());
  EXPECT_TRUE(first.object().isPersistent());
  EXPECT_TRUE(second.object().isPersistent());
}

}  // namespace
}  // namespace offroad
