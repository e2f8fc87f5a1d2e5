/*
 * Builds the gameplay scene on a headless engine and checks the level content, the free mode and
 * the way back to the menu when a level file is bad. Each test makes a GameplayEngine, writes the
 * preferences that choose level or mode, calls start() and then looks at the controller and the
 * world. Preferences have to be set before start(), because the scene is built from them. The game
 * keeps static instances, so only one GameplayEngine is alive at a time, and it resets them at
 * both ends of its life.
 */
#include "content/gameplay_scene.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "content/level_loader.h"
#include "content/terrain_shape.h"
#include "gameplay/check_point.h"
#include "gameplay/collectible.h"
#include "gameplay/game_controller.h"
#include "gameplay/level_completeon_trigger.h"
#include "gameplay/sheep_script.h"
#include "gameplay/stones_script.h"
#include "platform/path/path_follower.h"
#include "gameplay/timer.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/ui/widgets.h"
#include "state/game_context.h"

namespace offroad {
namespace {

// A headless engine on the shipped assets (or another folder), with the gameplay
// scene and a main menu to fall back to.
struct GameplayEngine {
  // Statics are cleared before the engine exists, and the log sink is attached before any scene
  // can be built, so load errors reported during start() can be read from logs.
  explicit GameplayEngine(std::string assets = OFFROAD_SOURCE_ASSETS) {
    resetGameStatics();
    engine::EngineConfig config;
    config.assetsDir = std::move(assets);
    e = std::make_unique<engine::Engine>(config);
    e->log().addSink(logs);
    bindGameEngine(*e);
    e->addSubsystem(std::make_unique<engine::PhysicsWorld>(*e));
    e->scenes().registerScene("MainMenu", [](engine::Engine& en) { en.world().createObject("MainMenuMarker"); });
    e->scenes().registerScene("Gameplay", buildGameplayScene, {"GamePlay"});
  }
  // The engine is destroyed by hand because members are destroyed only after this body, which
  // would be after the statics were reset.
  ~GameplayEngine() {
    e.reset();
    resetGameStatics();
  }
  void start() {
    e->scenes().startWith("Gameplay");
    e->runFrame();
  }
  GameController* controller() { return GameController::Instance.get(); }
  std::unique_ptr<engine::Engine> e;
  std::shared_ptr<engine::MemorySink> logs = std::make_shared<engine::MemorySink>();
};

TEST(GameplayScene, BuildsTheChosenLevelFromItsFile) {
  GameplayEngine g;
  g.e->prefs().setInt("SelectedLevel", 2);
  g.start();
  GameController* c = g.controller();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->levelInfo.size(), 10u);
  EXPECT_EQ(c->currentLevelNo, 2);
  // The same file is loaded separately, so the expected text and time follow the shipped data.
  auto set = loadLevelSet(OFFROAD_SOURCE_ASSETS, 0);
  ASSERT_FALSE(set.error);
  EXPECT_EQ(c->levelInfo[2].ObjectiveText, set.levels[2].objective);
  EXPECT_TRUE(c->NewLevelsParent[2]->activeSelf());
  EXPECT_FALSE(c->NewLevelsParent[0]->activeSelf());
  // Level 2 collects keys: the counter shows the shared count against the total.
  ASSERT_TRUE(c->CollectibleText);
  g.e->runFrame();
  EXPECT_EQ(c->CollectibleText->text, "0 / 5");
  ASSERT_TRUE(Timer::Instance);
  EXPECT_TRUE(Timer::Instance->isRunning);
  EXPECT_FLOAT_EQ(Timer::Instance->CurrentTime, set.levels[2].timeLimitSec);
  // Two minutes and thirty seconds is a limit of 150 s.
  EXPECT_EQ(Timer::Instance->TimerText->text, "02:30");
}

TEST(GameplayScene, FreeModeBuildsTheFreeWorldWithoutContentOrCountdown) {
  GameplayEngine g;
  g.e->prefs().setInt("FreeMode", 1);
  g.start();
  GameController* c = g.controller();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->isFreeMode);
  for (auto& root : c->NewLevelsParent) EXPECT_FALSE(root->activeSelf());
  // Either no timer exists or it is not running; the first test keeps the second from touching an
  // empty instance.
  EXPECT_TRUE(!Timer::Instance || !Timer::Instance->isRunning);  // the countdown stays hidden
  EXPECT_NE(g.e->world().find("FreeDriveScenery"), nullptr);
}

TEST(GameplayScene, BrokenLevelFileIsReportedAndTheGameGoesBackToTheMenu) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time apart, and remove_all clears what an aborted
  // run with the same id left behind.
  fs::path root = fs::temp_directory_path() / ("offroad_gameplay_broken_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "levels");
  fs::copy(fs::path(OFFROAD_SOURCE_ASSETS) / "levels" / "environment0", root / "levels" / "environment0");
  {
    std::ifstream in(root / "levels/environment0/level04.json");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    // The quoted key is 14 characters long, 12 letters and two quotes. Only the key changes, so
    // the file is still valid JSON and fails on the field name alone.
    text.replace(text.find("\"timeLimitSec\""), 14, "\"timeLimit\"");
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before the engine reads it.
    std::ofstream(root / "levels/environment0/level04.json") << text;
  }
  {
    // Lives in its own block, so the engine is gone before the folder is removed.
    GameplayEngine g(root.string());
    g.start();
    g.e->runFrame();
    EXPECT_TRUE(g.e->scenes().isActive("MainMenu"));
    EXPECT_TRUE(g.logs->contains("level04.json: level 4: timeLimit: is not a known field"));
    EXPECT_TRUE(g.logs->contains("back to the main menu"));
  }
  fs::remove_all(root);
}

// Every shipped level builds into a playable content root: each chain starts with its
// first checkpoint shown and the rest hidden, each level can be completed, and every
// mission object sits near the track the terrain smooths for driving.
TEST(GameplayScene, EveryShippedLevelBuildsSoundContent) {
  auto set = loadLevelSet(OFFROAD_SOURCE_ASSETS, 0);
  ASSERT_FALSE(set.error) << set.error->message();
  ASSERT_EQ(set.levels.size(), 10u);
  // Sets drop duplicates, so ten entries at the end mean that no two levels share a seed or an
  // objective.
  std::set<uint32_t> seeds;
  std::set<std::string> objectives;
  for (const LevelDef& level : set.levels) {
    SCOPED_TRACE(level.file);
    seeds.insert(level.terrain.seed);
    objectives.insert(level.objective);

    GameplayEngine g;
    g.e->prefs().setInt("SelectedLevel", level.level);
    g.start();
    GameController* c = g.controller();
    ASSERT_NE(c, nullptr);
    // The level number is used directly as an index, so it counts from zero in the order of the
    // roots.
    engine::SceneObject& root = *c->NewLevelsParent[static_cast<size_t>(level.level)];
    if (level.startsOnFoot) {
      EXPECT_FALSE(root.activeSelf()) << "an on-foot level waits for the player to get in";
      // Starts the level by hand with the current vehicle, in place of the player getting in.
      c->initLevel(c->currentVehicle.get());
    }
    ASSERT_TRUE(root.activeSelf()) << "level " << level.level << " did not start";

    size_t shownCheckpoints = 0, checkpoints = 0;
    for (const auto& chain : level.chains) {
      for (const auto& p : chain.points) {
        engine::SceneObject* o = root.findChild(p.name);
        ASSERT_NE(o, nullptr) << p.name;
        EXPECT_EQ(o->tag(), "CheckPoint");
        ++checkpoints;
        shownCheckpoints += o->activeSelf() ? 1 : 0;
        // Only x and z count, and an object may lie up to one full track width away.
        EXPECT_LE(distanceToTrack(level.terrain, p.pose.position.x, p.pose.position.z), level.terrain.trackWidth)
            << p.name << " lies off the track";
      }
    }
    // One shown checkpoint per chain: two chains of three points give 2 shown out of 6.
    EXPECT_EQ(shownCheckpoints, level.chains.size());
    EXPECT_EQ(g.e->world().findObjectsOfType<LevelCompleteonTrigger>().size(), level.finishes.size());
    for (const auto& f : level.finishes)
      EXPECT_LE(distanceToTrack(level.terrain, f.pose.position.x, f.pose.position.z), level.terrain.trackWidth);
    for (const auto& item : level.collectibles.items)
      EXPECT_LE(distanceToTrack(level.terrain, item.pose.position.x, item.pose.position.z), level.terrain.trackWidth);
    EXPECT_LE(distanceToTrack(level.terrain, level.vehicleStart.position.x, level.vehicleStart.position.z),
              level.terrain.trackWidth);
    // Hidden stones start hidden; hazards and props are all there.
    for (const auto& p : level.props)
      if (!p.name.empty()) {
        // Props without a name are skipped, since the lookup goes by name.
        engine::SceneObject* o = root.findChild(p.name);
        ASSERT_NE(o, nullptr) << p.name;
        EXPECT_EQ(o->activeSelf(), !p.hidden) << p.name;
      }
    for (const auto& h : level.hazards) {
      engine::SceneObject* o = root.findChild(h.name);
      ASSERT_NE(o, nullptr) << h.name;
      // Animals are recognised by the components that move them, the other kinds by their tag.
      if (h.kind == HazardKind::Animal) {
        EXPECT_NE(o->getComponent<engine::PathFollower>(), nullptr);
        EXPECT_NE(o->getComponent<sheepScript>(), nullptr);
      } else {
        EXPECT_EQ(o->tag(), h.kind == HazardKind::GroundVolume ? "GroundCollider" : "Ground");
      }
    }
    // One goal is too few: a lone finish fails, while one checkpoint and a finish pass.
    EXPECT_GE(checkpoints + level.finishes.size() + level.collectibles.items.size(), 2u);
  }
  EXPECT_EQ(seeds.size(), 10u) << "every level drives over its own terrain";
  EXPECT_EQ(objectives.size(), 10u) << "every level has its own objective";
  // Harder towards the end: the last level asks for more per second than the first.
  auto trackLength = [](const TerrainDef& t) {
    // Adds up the straight pieces between neighbouring points: (0,0), (3,4), (3,10) gives 5 + 6 =
    // 11. Writing i + 1 < size keeps an empty track from wrapping the unsigned size, so it gives
    // 0.
    float sum = 0;
    for (size_t i = 0; i + 1 < t.track.size(); ++i) sum += glm::length(t.track[i + 1] - t.track[i]);
    return sum;
  };
  const LevelDef& first = set.levels.front();
  const LevelDef& last = set.levels.back();
  // Length divided by time is the average pace needed: 600 units in 150 s asks for 4 per second.
  EXPECT_LT(trackLength(first.terrain) / first.timeLimitSec, trackLength(last.terrain) / last.timeLimitSec);
  EXPECT_LT(first.terrain.heightScale, last.terrain.heightScale);
}

}  // namespace
}  // namespace offroad
