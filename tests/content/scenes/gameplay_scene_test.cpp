#include "content/scenes/gameplay_scene.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "content/levels/level_loader.h"
#include "content/levels/level_objective.h"
#include "content/levels/terrain_shape.h"
#include "content/levels/world_bounds.h"
#include "gameplay/controller/game_controller.h"
#include "gameplay/countdown/increase_timer.h"
#include "gameplay/countdown/timer.h"
#include "gameplay/hud/demo_path_showing.h"
#include "gameplay/triggers/check_point.h"
#include "gameplay/triggers/collectible.h"
#include "gameplay/triggers/level_completeon_trigger.h"
#include "gameplay/triggers/sheep_script.h"
#include "gameplay/triggers/stones_script.h"
#include "gameplay/vehicle/route_driver.h"
#include "gameplay/world/below_ground_recovery.h"
#include "platform/path/path_follower.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/height_field_collider.h"
#include "platform/audio/audio_system.h"
#include "platform/core/asset_reader.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle_controller.h"
#include "state/pref_keys.h"
#include "support/gameplay_engine.h"
#include "state/game_context.h"

namespace offroad {
namespace {

using testing::GameplayEngine;

// The shipped data served under names of another store, every read recorded: a file the
// game opened beside the reader would be looked for in a folder that does not exist.
class RecordingAssets final : public engine::AssetReader {
 public:
  std::optional<std::string> read(std::string_view path, size_t maxBytes, std::string& error) const override {
    reads.emplace_back(path);
    return m_files.read(path, maxBytes, error);
  }
  bool exists(std::string_view path) const override { return m_files.exists(path); }
  std::string where(std::string_view path) const override { return "store:" + std::string(path); }
  mutable std::vector<std::string> reads;

 private:
  engine::FileAssetReader m_files{OFFROAD_SOURCE_ASSETS};
};

TEST(GameplayScene, ReadsEveryFileThroughTheEnginesAssetReader) {
  GameplayEngine g("/nonexistent/offroad-assets");
  auto assets = std::make_unique<RecordingAssets>();
  const RecordingAssets& seen = *assets;
  g.e->setAssetReader(std::move(assets));
  g.e->addSubsystem(engine::createAudioSystem(*g.e, false));
  g.start();
  g.e->runFrame();
  ASSERT_NE(g.controller(), nullptr) << "the level set came through the reader";
  auto readAny = [&seen](std::string_view prefix) {
    return std::any_of(seen.reads.begin(), seen.reads.end(),
                       [prefix](const std::string& r) { return r.rfind(prefix, 0) == 0; });
  };
  for (const char* kind : {"levels/environment0/environment.json", "levels/environment0/level00.json",
                           "vehicles/vehicles.json", "audio/", "models/"}) {
    SCOPED_TRACE(kind);
    EXPECT_TRUE(readAny(kind));
  }
  for (const auto& entry : g.logs->entries())
    EXPECT_EQ(entry.text.find("/nonexistent"), std::string::npos) << entry.line;
}

TEST(GameplayScene, BuildsTheChosenLevelFromItsFile) {
  GameplayEngine g;
  g.e->prefs().setInt("SelectedLevel", 2);
  g.start();
  GameController* c = g.controller();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->levelInfo.size(), 10u);
  EXPECT_EQ(c->currentLevelNo, 2);
  auto set = loadLevelSet(OFFROAD_SOURCE_ASSETS, 0);
  ASSERT_FALSE(set.error);
  EXPECT_EQ(c->levelInfo[2].ObjectiveText, set.levels[2].objective);
  EXPECT_TRUE(c->NewLevelsParent[2].get()->activeSelf());
  EXPECT_FALSE(c->NewLevelsParent[0].get()->activeSelf());
  // Level 2 collects keys: the counter shows the shared count against the total.
  ASSERT_TRUE(c->CollectibleText);
  g.e->runFrame();
  EXPECT_EQ(c->CollectibleText.get()->text, "0 / 5");
  ASSERT_TRUE(Timer::Instance);
  // The countdown waits while the level's opening tour plays.
  EXPECT_TRUE(c->isTourPlaying());
  EXPECT_FALSE(Timer::Instance.get()->isRunning);
  c->SkipCameraAnimations();
  EXPECT_TRUE(Timer::Instance.get()->isRunning);
  EXPECT_FLOAT_EQ(Timer::Instance.get()->CurrentTime, set.levels[2].timeLimitSec);
  EXPECT_EQ(Timer::Instance.get()->TimerText.get()->text, Timer::formatTime(set.levels[2].timeLimitSec, false));
}

TEST(GameplayScene, FreeModeBuildsTheFreeWorldWithoutContentOrCountdown) {
  GameplayEngine g;
  g.e->prefs().setInt("FreeMode", 1);
  g.start();
  GameController* c = g.controller();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->isFreeMode);
  for (auto& root : c->NewLevelsParent) EXPECT_FALSE(root.get()->activeSelf());
  EXPECT_TRUE(!Timer::Instance || !Timer::Instance.get()->isRunning);  // the countdown stays hidden
  EXPECT_NE(g.e->world().find("FreeDriveScenery"), nullptr);
}

// Each environment drives its own free world from its own start: the pose field of
// that environment holds it, and the three worlds are not one world three times.
TEST(GameplayScene, EachEnvironmentFreeDrivesItsOwnWorldFromItsOwnPose) {
  std::set<uint32_t> seeds;
  for (int environment : {0, 1, 2}) {
    SCOPED_TRACE(environment);
    auto set = loadLevelSet(OFFROAD_SOURCE_ASSETS, environment);
    ASSERT_FALSE(set.error) << set.error->message();
    seeds.insert(set.environment.freeTerrain.seed);
    GameplayEngine g;
    g.e->prefs().setInt("FreeMode", 1);
    g.e->prefs().setInt("EnvironmentType", environment);
    g.start();
    g.e->runFrame();
    GameController* c = g.controller();
    ASSERT_NE(c, nullptr);
    const GameController::ObjectRef& pose = environment == 0 ? c->freeModePos : environment == 1 ? c->NewFreeModePos : c->thirdNewFreeModePos;
    ASSERT_TRUE(pose) << "the environment's own free-mode pose";
    ASSERT_TRUE(c->currentVehicle);
    const engine::Vec3 at = c->currentVehicle.get()->transform().position();
    EXPECT_NEAR(at.x, set.environment.freeStart.position.x, 0.5f);
    EXPECT_NEAR(at.z, set.environment.freeStart.position.z, 0.5f);
    EXPECT_FALSE(g.logs->contains("no free-mode pose"));
  }
  EXPECT_EQ(seeds.size(), 3u) << "three free worlds of their own";
}

// The terrain environment plays its own levels through its own arrays; the shared
// arrays of the other two stay empty.
TEST(GameplayScene, TheTerrainEnvironmentPlaysItsOwnLevels) {
  GameplayEngine g;
  g.startLevel(2, 3);
  GameController* c = g.controller();
  ASSERT_NE(c, nullptr);
  auto set = loadLevelSet(OFFROAD_SOURCE_ASSETS, 2);
  ASSERT_FALSE(set.error) << set.error->message();
  EXPECT_EQ(c->currentLevelNo, 3);
  EXPECT_EQ(c->levelInfo[3].ObjectiveText, set.levels[3].objective);
  ASSERT_EQ(c->TerrainLevelsParent.size(), 10u);
  EXPECT_TRUE(c->NewLevelsParent.empty());
  EXPECT_TRUE(c->TerrainLevelsParent[3].get()->activeSelf());
  EXPECT_FALSE(g.logs->contains("environment 2 has no level files"));
}

// A level with a demonstrated way: the glowing arrow rests on each marker in turn.
TEST(GameplayScene, TheDemonstratedWayStepsItsArrowAlongTheMarkers) {
  GameplayEngine g;
  g.startLevel(2, 0);
  auto* demo = g.e->world().findObjectOfType<DemoPathShowing>();
  ASSERT_NE(demo, nullptr);
  ASSERT_GE(demo->PathArrows.size(), 2u);
  ASSERT_TRUE(demo->GlowingArrow);
  auto arrowOn = [&](size_t k) {
    return glm::length(demo->GlowingArrow.get()->transform().position() - demo->PathArrows[k].get()->transform().position());
  };
  g.e->runFrame();
  EXPECT_LT(arrowOn(0), 0.01f);
  for (int f = 0; f < 61; ++f) g.e->runFrame();
  EXPECT_LT(arrowOn(1), 0.01f);
}

TEST(GameplayScene, BrokenLevelFileIsReportedAndTheGameGoesBackToTheMenu) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("offroad_gameplay_broken_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "levels");
  fs::copy(fs::path(OFFROAD_SOURCE_ASSETS) / "levels" / "environment0", root / "levels" / "environment0");
  {
    std::ifstream in(root / "levels/environment0/level04.json");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    text.replace(text.find("\"timeLimitSec\""), 14, "\"timeLimit\"");
    std::ofstream(root / "levels/environment0/level04.json") << text;
  }
  {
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
void expectSoundContent(int environment) {
  auto set = loadLevelSet(OFFROAD_SOURCE_ASSETS, environment);
  ASSERT_FALSE(set.error) << set.error->message();
  ASSERT_EQ(set.levels.size(), 10u);
  std::set<uint32_t> seeds;
  std::set<std::string> objectives;
  for (const LevelDef& level : set.levels) {
    SCOPED_TRACE(level.file);
    seeds.insert(level.terrain.seed);
    objectives.insert(level.objective);

    GameplayEngine g;
    g.startLevel(environment, level.level);
    GameController* c = g.controller();
    ASSERT_NE(c, nullptr);
    const auto& roots = environment == 2 ? c->TerrainLevelsParent : c->NewLevelsParent;
    engine::SceneObject& root = *roots[static_cast<size_t>(level.level)].get();
    if (level.startsOnFoot) {
      EXPECT_FALSE(root.activeSelf()) << "an on-foot level waits for the player to get in";
      c->initLevel(c->currentVehicle.get());
    }
    ASSERT_TRUE(root.activeSelf()) << "level " << level.level << " did not start";

    size_t shownCheckpoints = 0, checkpoints = 0, drivenChains = 0;
    for (const auto& chain : level.chains) {
      // The walked chain belongs to the walk to the vehicle, off the road.
      if (chain.kind == ChainKind::CheckPointScript) {
        for (const auto& p : chain.points) EXPECT_EQ(g.e->world().findAll(p.name).size(), 1u) << p.name;
        continue;
      }
      ++drivenChains;
      for (const auto& p : chain.points) {
        engine::SceneObject* o = root.findChild(p.name);
        ASSERT_NE(o, nullptr) << p.name;
        EXPECT_EQ(o->tag(), "CheckPoint");
        ++checkpoints;
        shownCheckpoints += o->activeSelf() ? 1 : 0;
        EXPECT_LE(distanceToTrack(level.terrain, p.pose.position.x, p.pose.position.z), level.terrain.trackWidth)
            << p.name << " lies off the track";
      }
    }
    EXPECT_EQ(shownCheckpoints, drivenChains);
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
        engine::SceneObject* o = root.findChild(p.name);
        ASSERT_NE(o, nullptr) << p.name;
        EXPECT_EQ(o->activeSelf(), !p.hidden) << p.name;
      }
    for (const auto& h : level.hazards) {
      engine::SceneObject* o = root.findChild(h.name);
      ASSERT_NE(o, nullptr) << h.name;
      if (h.kind == HazardKind::Animal) {
        EXPECT_NE(o->getComponent<engine::PathFollower>(), nullptr);
        EXPECT_NE(o->getComponent<sheepScript>(), nullptr);
      } else {
        EXPECT_EQ(o->tag(), h.kind == HazardKind::GroundBody ? "Ground" : "GroundCollider");
      }
    }
    EXPECT_GE(checkpoints + level.finishes.size() + level.collectibles.items.size(), 2u);
  }
  EXPECT_EQ(seeds.size(), 10u) << "every level drives over its own terrain";
  EXPECT_EQ(objectives.size(), 10u) << "every level has its own objective";
  // Harder towards the end: the last level asks for more per second than the first.
  auto trackLength = [](const TerrainDef& t) {
    float sum = 0;
    for (size_t i = 0; i + 1 < t.track.size(); ++i) sum += glm::length(t.track[i + 1] - t.track[i]);
    return sum;
  };
  const LevelDef& first = set.levels.front();
  const LevelDef& last = set.levels.back();
  EXPECT_LT(trackLength(first.terrain) / first.timeLimitSec, trackLength(last.terrain) / last.timeLimitSec);
  EXPECT_LT(first.terrain.heightScale, last.terrain.heightScale);
}

TEST(GameplayScene, EveryShippedLevelBuildsSoundContent) {
  for (int environment : {0, 2}) {
    SCOPED_TRACE(environment);
    expectSoundContent(environment);
  }
}

// Whether the vehicle stands in one of the level's finish volumes (with room for its
// own length, since its collider reaches ahead of its origin).
bool inAFinish(engine::World& world, const engine::SceneObject& car) {
  for (LevelCompleteonTrigger* finish : world.findObjectsOfType<LevelCompleteonTrigger>()) {
    const engine::Transform& t = finish->object().transform();
    auto* box = finish->object().getComponent<engine::BoxCollider>();
    if (!box) continue;
    const engine::Vec3 local = glm::inverse(t.rotation()) * (car.transform().position() - t.position());
    const engine::Vec3 half = box->size() * 0.5f + engine::Vec3{3, 3, 3};
    if (std::abs(local.x) <= half.x && std::abs(local.z) <= half.z && local.y <= box->size().y + 3) return true;
  }
  return false;
}

// One level driven by the route-following driver (walking to the vehicle first on an
// on-foot start), until the level ends or its time is long gone.
struct DrivenLevel {
  GameController::Outcome outcome = GameController::Outcome::None;
  float drivenSec = 0;    // from the countdown's start to the level's end
  float limitSec = 0;     // the countdown with every bonus taken on the way
  bool inFinish = false;  // the vehicle stood in a finish volume when it ended
  int collected = 0;
  std::string why;        // what the log says about a failure, and where the vehicle was
};

DrivenLevel driveLevel(int environment, const LevelDef& level) {
  GameplayEngine g;
  g.e->prefs().setInt(std::string(environmentKeys(environment)->levelCount.name), 10);
  g.startLevel(environment, level.level);
  DrivenLevel out;
  GameController* c = g.controller();
  auto* driver = g.e->world().findObjectOfType<RouteDriver>();
  if (!c || !driver) {
    out.why = "no controller or driver";
    return out;
  }
  driver->engaged = true;
  bool gotIn = false;
  int countdownFrames = 0;
  const int maxFrames = static_cast<int>((level.timeLimitSec * 2 + 60) * 60);
  engine::Vec3 lastPos{0, 0, 0};
  for (int frame = 0; frame < maxFrames && c->outcome() == GameController::Outcome::None; ++frame) {
    // On foot, the driver walks to the vehicle; getting in is the player's button.
    if (level.startsOnFoot && !gotIn && c->GoinsideTheCarBtn.get() && c->GoinsideTheCarBtn.get()->activeInHierarchy()) {
      c->SitInCarButtonPressed();
      gotIn = true;
    }
    if (Timer* timer = Timer::Instance.get(); timer && timer->isRunning) ++countdownFrames;
    if (engine::SceneObject* car = c->currentVehicle.get()) lastPos = car->transform().position();
    g.e->runFrame();
  }
  out.outcome = c->outcome();
  out.drivenSec = static_cast<float>(countdownFrames) / 60.0f;
  // The countdown ticks in whole seconds: the limit is read from the bonuses taken.
  out.limitSec = level.timeLimitSec;
  for (IncreaseTimer* bonus : g.e->world().findAllObjectsOfType<IncreaseTimer>())
    if (!bonus->object().activeSelf()) out.limitSec += bonus->TimetoIncrease;
  out.collected = Collectible::collected();
  out.inFinish = c->currentVehicle.get() && inAFinish(g.e->world(), *c->currentVehicle.get());
  for (const auto& entry : g.logs->entries())
    if (entry.text.find("failed after") != std::string::npos || entry.text.find("Time's Up") != std::string::npos ||
        entry.text.find("Ground Collided") != std::string::npos)
      out.why += " [" + entry.text + "]";
  out.why += fmt::format(" on segment {} of {}, vehicle at {:.1f},{:.1f},{:.1f}", driver->segment(),
                         driver->route.size() - 1, lastPos.x, lastPos.y, lastPos.z);
  return out;
}

// The route-following driver (RouteDriver at its reference pace of 45 km/h, the first
// vehicle) completes every level of every environment, and what completed it is what
// its objective promised: every key where it asks for the keys, the finish where it
// names one. The time limits are tuned against that drive: a clean run takes 70 to 85 %
// of the limit (with the bonuses it took), so no level is trivial or impossible, and a
// level with time bonuses cannot be finished without one of them.
class EveryLevelDriven : public ::testing::TestWithParam<int> {};

TEST_P(EveryLevelDriven, CompletesItsObjectiveWithinTheTunedShareOfItsTime) {
  const int environment = GetParam();
  ASSERT_EQ(RouteDriver::ReferencePaceKmh, 45.0f) << "the limits below were tuned at this pace";
  auto set = loadLevelSet(OFFROAD_SOURCE_ASSETS, levelSetFor(engine::FileAssetReader(OFFROAD_SOURCE_ASSETS), environment));
  ASSERT_FALSE(set.error) << set.error->message();
  for (const LevelDef& level : set.levels) {
    SCOPED_TRACE(level.file);
    const DrivenLevel run = driveLevel(environment, level);
    const float share = run.drivenSec / std::max(run.limitSec, 1e-3f);
    std::printf("environment %d level %d (%s): %.1f s of %.0f s (%.0f s with bonuses), %.0f %%\n", environment,
                level.level, level.title.c_str(), run.drivenSec, level.timeLimitSec, run.limitSec, share * 100);
    ASSERT_EQ(run.outcome, GameController::Outcome::Completed)
        << run.why << " after " << run.drivenSec << " s of " << level.timeLimitSec << " s, " << run.collected << " of "
        << level.collectibles.total << " items";
    const ObjectiveGoal goal = objectiveGoal(level.objective);
    if (goal.keys) {
      EXPECT_EQ(run.collected, static_cast<int>(level.collectibles.items.size())) << "completed before every key";
    }
    if (goal.finish) {
      EXPECT_TRUE(run.inFinish) << "completed away from its finish:" << run.why;
    }
    EXPECT_GE(share, 0.70f) << "too lenient: the limit leaves the clean run too much spare time";
    EXPECT_LE(share, 0.85f) << "too tight: a clean run barely makes it";
    if (!level.timeBonuses.empty()) {
      EXPECT_GT(run.drivenSec, level.timeLimitSec) << "a level with time bonuses must need at least one";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Environments, EveryLevelDriven, ::testing::Values(0, 1, 2));

// Every world, each level's and the free-driving one, is closed by solid bounds: along
// each side of the square the wall's colliders leave no gap, reach under the lowest
// ground and well over the highest, so nothing drives or climbs out.
TEST(WorldBounds, EveryWorldIsClosedOnEverySide) {
  std::vector<std::pair<std::string, TerrainDef>> worlds;
  for (int environment : {0, 1, 2}) {
    auto set = loadLevelSet(OFFROAD_SOURCE_ASSETS, environment);
    ASSERT_FALSE(set.error) << set.error->message();
    worlds.push_back({set.environment.file, set.environment.freeTerrain});
    if (environment != 1)  // environment 1 plays environment 0's levels
      for (const LevelDef& level : set.levels) worlds.push_back({level.file, level.terrain});
  }
  for (const auto& [name, terrain] : worlds) {
    SCOPED_TRACE(name);
    engine::Engine e;
    e.addSubsystem(std::make_unique<engine::PhysicsWorld>(e));
    auto& ground = e.world().createObject("Terrain").addComponent<engine::HeightFieldCollider>();
    engine::SceneObject& bounds = buildWorldBounds(e, terrain, ground);
    std::vector<std::pair<engine::Vec3, engine::Vec3>> boxes;  // world min, max
    for (engine::BoxCollider* box : bounds.getComponentsInChildren<engine::BoxCollider>()) {
      const engine::Vec3 c = box->object().transform().position() + box->center();
      boxes.push_back({c - box->size() * 0.5f, c + box->size() * 0.5f});
    }
    ASSERT_FALSE(boxes.empty());
    const float line = insideBoundsHalfSize(terrain) + BoundsThicknessM * 0.5f;
    // Every metre of the wall's middle line, corners included, lies in some box that
    // spans from under the ground to far above it.
    for (float t = -line; t <= line; t += 1.0f)
      for (engine::Vec2 p : {engine::Vec2{t, line}, engine::Vec2{t, -line}, engine::Vec2{line, t}, engine::Vec2{-line, t}}) {
        const float h = terrainHeight(terrain, p.x, p.y);
        bool covered = false;
        for (const auto& [lo, hi] : boxes)
          covered = covered || (p.x >= lo.x && p.x <= hi.x && p.y >= lo.z && p.y <= hi.z && lo.y <= h - 5 && hi.y >= h + 15);
        EXPECT_TRUE(covered) << "gap at " << p.x << "," << p.y;
      }
  }
}

// Whatever still ends up below the ground (a fall through it, a launch over the wall)
// is put back upright on the ground near where it left, at rest, with a warning.
TEST(WorldBounds, AFallBelowTheGroundIsPutBackNearWhereItLeft) {
  GameplayEngine g;
  g.start();
  GameController* c = g.controller();
  ASSERT_NE(c, nullptr);
  auto* guard = g.e->world().findObjectOfType<BelowGroundRecovery>();
  ASSERT_NE(guard, nullptr);
  engine::SceneObject* car = c->currentVehicle.get();
  ASSERT_NE(car, nullptr);
  struct Case {
    const char* what;
    engine::Vec3 lastGood;  // where it drove before the fall
    engine::Vec3 fallen;
    float backX, backZ;     // where it must land, within a metre and a half
  } cases[] = {
      {"through the ground", {40, 0, 30}, {40, -30, 30}, 40, 30},
      // Back inside, clear of the wall it went over.
      {"over the east wall", {118, 0, 10}, {150, -60, 10}, guard->insideHalfSize - BelowGroundRecovery::BackInsideM, 10},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    g.logs->clear();
    engine::Vec3 good = k.lastGood;
    good.y = guard->groundAt(good.x, good.z) + 0.6f;
    car->transform().setPosition(good);
    g.e->runFrame();
    car->transform().setPositionAndRotation(k.fallen, engine::Quat(glm::radians(engine::Vec3{170, 30, 0})));
    g.e->runFrame();
    const engine::Vec3 p = car->transform().position();
    EXPECT_NEAR(p.x, k.backX, 1.5f);
    EXPECT_NEAR(p.z, k.backZ, 1.5f);
    EXPECT_NEAR(p.y, guard->groundAt(p.x, p.z), 1.5f) << "on the ground";
    EXPECT_GT(car->transform().up().y, 0.99f) << "upright";
    EXPECT_TRUE(g.logs->contains("the vehicle fell below the ground"));
    for (int i = 0; i < 60; ++i) g.e->runFrame();
    EXPECT_GE(car->transform().position().y, guard->groundAt(p.x, p.z) - 1) << "and it stays there";
  }
}

TEST(WorldBounds, ThePlayerOnFootIsPutBackToo) {
  GameplayEngine g;
  g.e->prefs().setInt("SelectedLevel", 8);
  g.start();
  GameController* c = g.controller();
  ASSERT_NE(c, nullptr);
  auto* guard = g.e->world().findObjectOfType<BelowGroundRecovery>();
  ASSERT_NE(guard, nullptr);
  engine::SceneObject* person = c->PlayerCharacter.get();
  ASSERT_TRUE(person && person->activeInHierarchy());
  g.e->runFrame();
  const engine::Vec3 stood = person->transform().position();
  person->transform().setPosition(stood - engine::Vec3{0, 20, 0});
  g.e->runFrame();
  const engine::Vec3 p = person->transform().position();
  EXPECT_NEAR(p.x, stood.x, 1.0f);
  EXPECT_NEAR(p.z, stood.z, 1.0f);
  EXPECT_GT(p.y, guard->groundAt(p.x, p.z) - 0.5f);
  EXPECT_TRUE(g.logs->contains("the player fell below the ground"));
  EXPECT_FALSE(g.logs->contains("the vehicle fell below the ground")) << "the parked truck stood where it was";
}

}  // namespace
}  // namespace offroad
