/*
 * Starts a LevelManager over small level grids and checks which entries it opens, which counts it
 * publishes and which level it selects. The "EnvironmentType" preference picks the progress key
 * and the selection key that apply, while the level count goes to the keys of the three
 * environments alike. The work happens when the component starts, so preferences and levelsParent
 * must be in place before the first frame is run. Results are read back from preferences, log
 * lines and a one-letter-per-entry picture of the grid.
 */
#include "flow/level_manager.h"

#include <optional>

#include "flow/menu_test_support.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/widgets.h"

namespace offroad {
namespace {

// Supplies the grid, the start sequence and the text picture that the tests below compare.
class LevelGridTest : public testing::MenuTest {
 protected:
  // A grid parent with `count` entries, each with a toggle and three children (number,
  // border, lock badge), all active.
  engine::SceneObject& makeGrid(int count) {
    auto& w = e.world();
    auto& parent = w.createObject("Levels");
    for (int i = 0; i < count; ++i) {
      auto& entry = w.createObject("Level" + std::to_string(i + 1), &parent);
      entry.addComponent<engine::Toggle>();
      w.createObject("Number", &entry);
      w.createObject("Border", &entry);
      // The order of the children matters: the badge is looked up by its index,
      // LevelLockBadgeChild, and not by its name.
      w.createObject("Lock", &entry);
    }
    return parent;
  }
  LevelManager& start(engine::SceneObject& parent) {
    auto& m = e.world().createObject("LevelManager").addComponent<LevelManager>();
    // Must be set before the frames run, because the manager reads the grid when it starts and
    // reports a missing parent otherwise.
    m.levelsParent = &parent;
    frames();
    return m;
  }
  // One letter per child of the grid: O open (interactable, badge hidden), L locked
  // (not interactable, badge shown), ? anything else.
  static std::string pattern(const engine::SceneObject& parent) {
    std::string s;
    for (size_t i = 0; i < parent.childCount(); ++i) {
      const engine::SceneObject* entry = parent.child(i);
      const auto* toggle = entry->getComponent<engine::Toggle>();
      const engine::SceneObject* badge = entry->child(LevelLockBadgeChild);
      // A missing toggle counts as not interactable and a missing badge as hidden, so an entry
      // with a shown badge but no toggle still reads as L.
      const bool interactable = toggle && toggle->interactable;
      const bool badgeShown = badge && badge->activeSelf();
      s += interactable && !badgeShown ? 'O' : (!interactable && badgeShown ? 'L' : '?');
    }
    return s;
  }
};

// The stored number is the index of the last open level, so entry i is open when i is at most that
// number: 3 opens entries 0 to 3, absent acts like 0 and opens one, and -1 opens none. The three
// columns hold different numbers in several cases to show that only the current environment's key
// is read.
TEST_F(LevelGridTest, LocksFollowTheCurrentEnvironmentsProgress) {
  struct Case {
    const char* name;
    int32_t environment;
    std::optional<int32_t> unlocked[3];  // "UnlockedLevelsCount", "...New", "...TerrainCountNew"
    const char* expected;
  } cases[] = {
      {"nothing unlocked yet", 0, {}, "OLLLLLLLLL"},
      {"three unlocked", 0, {3, 9, 9}, "OOOOLLLLLL"},
      {"last level unlocked", 0, {9}, "OOOOOOOOOO"},
      {"all unlocked", 0, {10}, "OOOOOOOOOO"},
      {"beyond the grid", 0, {25}, "OOOOOOOOOO"},
      {"negative progress", 0, {-1}, "LLLLLLLLLL"},
      {"second environment", 1, {7, 3, 0}, "OOOOLLLLLL"},
      {"terrain environment", 2, {0, 9, 5}, "OOOOOOLLLL"},
      {"terrain, nothing stored", 2, {9, 9, std::nullopt}, "OLLLLLLLLL"},
      {"unknown environment", 3, {9, 9, 9}, "??????????"},
  };
  const char* unlockedKeys[] = {"UnlockedLevelsCount", "UnlockedLevelsCountNew", "UnlockedLevelsTerrainCountNew"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Progress left by one case would otherwise leak into a case that expects a key to be absent.
    engine::Engine fresh;
    fresh.prefs().setInt("EnvironmentType", c.environment);
    for (int k = 0; k < 3; ++k)
      if (c.unlocked[k]) fresh.prefs().setInt(unlockedKeys[k], *c.unlocked[k]);
    auto& w = fresh.world();
    auto& parent = w.createObject("Levels");
    for (int i = 0; i < 10; ++i) {
      // The entries share one name here, so locking can depend only on their order under the
      // parent.
      auto& entry = w.createObject("Level", &parent);
      entry.addComponent<engine::Toggle>();
      for (const char* child : {"Number", "Border", "Lock"}) w.createObject(child, &entry);
    }
    // "?": an unknown environment leaves every entry as the scene made it (open, badge shown).
    w.createObject("LevelManager").addComponent<LevelManager>().levelsParent = &parent;
    fresh.runFrame();
    EXPECT_EQ(pattern(parent), c.expected);
  }
}

// The environment is 1, yet the count must reach the keys of the other two as well.
TEST_F(LevelGridTest, StartPublishesTheCountToEveryEnvironmentAndLogsIt) {
  e.prefs().setInt("EnvironmentType", 1);
  start(makeGrid(10));
  for (const char* key : {"TotalLevels", "TotalLevelsNew", "TotalTerrainLevelsNew"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(e.prefs().getInt(key, -1), 10);
  }
  // The log lines join text and number without a space, and the match depends on that.
  EXPECT_TRUE(logged(engine::LogLevel::Info, "totalLevels10"));
  EXPECT_TRUE(logged(engine::LogLevel::Info, "Total New Levels are10"));
  EXPECT_TRUE(logged(engine::LogLevel::Info, "Total New Terrain Levels are10"));
}

// Selections start at 4 so that a reset to 0 can be told from an untouched key: with environment
// 1, only "SelectedLevelNew" drops to 0.
TEST_F(LevelGridTest, EachVisitSelectsTheFirstLevelOfTheCurrentEnvironmentOnly) {
  struct Case {
    int32_t environment;
    const char* key;
  } cases[] = {{0, "SelectedLevel"}, {1, "SelectedLevelNew"}, {2, "SelectedLevelNew2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    engine::Engine fresh;
    for (const char* k : {"SelectedLevel", "SelectedLevelNew", "SelectedLevelNew2"}) fresh.prefs().setInt(k, 4);
    fresh.prefs().setInt("EnvironmentType", c.environment);
    auto& m = fresh.world().createObject("LevelManager").addComponent<LevelManager>();
    // An empty grid is enough, since selecting does not depend on the entries; selectLevel(6)
    // below is stored although the grid has no entry 6.
    m.levelsParent = &fresh.world().createObject("Levels");
    fresh.runFrame();
    for (const char* k : {"SelectedLevel", "SelectedLevelNew", "SelectedLevelNew2"})
      EXPECT_EQ(fresh.prefs().getInt(k), std::string(k) == c.key ? 0 : 4) << k;
    m.selectLevel(6);
    EXPECT_EQ(fresh.prefs().getInt(c.key), 6);
  }
}

// With no matching environment there is no selection key to write, neither at the start nor from
// selectLevel.
TEST_F(LevelGridTest, UnknownEnvironmentSelectsNothing) {
  e.prefs().setInt("EnvironmentType", -1);
  auto& m = start(makeGrid(3));
  m.selectLevel(2);
  for (const char* k : {"SelectedLevel", "SelectedLevelNew", "SelectedLevelNew2"}) EXPECT_FALSE(e.prefs().hasKey(k)) << k;
  EXPECT_EQ(e.prefs().getInt("TotalLevels"), 3) << "the count is still published";
}

TEST_F(LevelGridTest, InactiveEntryLeavesAnEmptySlotThatIsSkipped) {
  auto& grid = makeGrid(3);
  grid.child(1)->setActive(false);
  // High enough to open both active entries, so any other letter than O comes from the inactive
  // one.
  e.prefs().setInt("UnlockedLevelsCount", 5);
  auto& m = start(grid);
  // The array is as long as the parent's child count, with the active entries packed to the front:
  // children 0 and 2 land in slots 0 and 1, and slot 2 stays null. A slot index is therefore not
  // always a child index.
  ASSERT_EQ(m.levelsArray.size(), 3u);
  EXPECT_EQ(m.levelsArray[0].get(), grid.child(0));
  EXPECT_EQ(m.levelsArray[1].get(), grid.child(2));
  EXPECT_FALSE(m.levelsArray[2]);
  EXPECT_EQ(e.prefs().getInt("TotalLevels"), 3) << "empty slots still count";
  EXPECT_EQ(pattern(grid), "O?O") << "the inactive entry is left as the scene made it";
  EXPECT_EQ(errorCount(), 0u);
}

// Entry 0 has a toggle but no children, and entry 1 has children but no toggle; the second error
// shows that the first one does not stop the loop.
TEST_F(LevelGridTest, EntriesWithoutBadgeOrToggleAreReportedAndSkipped) {
  auto& w = e.world();
  auto& grid = w.createObject("Levels");
  w.createObject("NoBadge", &grid).addComponent<engine::Toggle>();
  auto& noToggle = w.createObject("NoToggle", &grid);
  for (const char* child : {"Number", "Border", "Lock"}) w.createObject(child, &noToggle);
  start(grid);
  EXPECT_TRUE(logged(engine::LogLevel::Error, "LevelManager: the lock badge of level entry 0 is missing"));
  EXPECT_TRUE(logged(engine::LogLevel::Error, "LevelManager: the toggle of level entry 1 is missing"));
  // With no progress stored only entry 0 would be open, so the badge of entry 1 is expected to
  // show.
  EXPECT_TRUE(noToggle.child(2)->activeSelf());
}

// Without a grid there is no count to publish, so the old total stays and the absent key stays
// absent. Selecting the first level does not need the grid and still happens.
TEST_F(LevelGridTest, MissingParentKeepsTheStoredCounts) {
  e.prefs().setInt("TotalLevels", 10);
  auto& m = e.world().createObject("LevelManager").addComponent<LevelManager>();
  frames();
  EXPECT_EQ(e.prefs().getInt("TotalLevels"), 10);
  EXPECT_FALSE(e.prefs().hasKey("TotalLevelsNew"));
  EXPECT_TRUE(m.levelsArray.empty());
  EXPECT_EQ(e.prefs().getInt("SelectedLevel", -1), 0);
  EXPECT_TRUE(logged(engine::LogLevel::Error, "LevelManager: levelsParent is missing"));
}

}  // namespace
}  // namespace offroad
