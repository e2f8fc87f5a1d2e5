// The season and weather switches, the tree spawner and the moving prop.
#include <gtest/gtest.h>

#include <string>

#include "gameplay/world/environment_setting.h"
#include "gameplay/world/objection_movement_handler.h"
#include "gameplay/world/tree_setting.h"
#include "gameplay/world/weather_settings.h"
#include "platform/render/graphics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_object.h"
#include "state/pref_keys.h"
#include "support/game_fixture.h"

namespace offroad {
namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

// Compares the four channels one by one within 1e-6, so a failure names the channel that is off.
void expectColor(const Color& got, const Color& want) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << "channel " << i;
}

// [Section] Season

class SeasonTest : public testing::GameTest {
 protected:
  // A scene with every reference of the switch filled in.
  EnvironmentSetting& build() {
    auto& g = engine::graphics(engine());
    auto material = [&](const char* name) { return g.createMaterial(name, "Standard"); };
    // Each object starts with a material named after it, such as "RoadStart", so one that was not
    // dressed can be told apart by name.
    auto renderer = [&](const char* name) -> SceneObject& {
      SceneObject& o = world().createObject(name);
      o.addComponent<engine::MeshRenderer>().material = material((std::string(name) + "Start").c_str());
      return o;
    };
    SceneObject& holder = world().createObject("World");
    auto& s = holder.addComponent<EnvironmentSetting>();
    s.ground = &renderer("Ground");
    s.road = &renderer("Road");
    s.garageGround = &renderer("Stage");
    s.rocks = {&renderer("Rock1"), &renderer("Rock2")};
    s.houses = {&renderer("House")};
    trees = &world().createObject("Trees");
    s.trees = trees;
    snow = &world().createObject("Snow");
    // Hidden at first, so a visible snowfall proves that winter switched it on.
    snow->setActive(false);
    s.snowParticles = snow;
    s.groundSnowMaterial = material("GroundSnow");
    s.roadSnowMaterial = material("RoadSnow");
    s.rockSnowMaterial = material("RockSnow");
    s.houseSnowMaterial = material("HouseSnow");
    s.garageGroundSnowMaterial = material("StageSnow");
    s.groundDesertMaterial = material("GroundDesert");
    s.roadDesertMaterial = material("RoadDesert");
    s.rockDesertMaterial = material("RockDesert");
    s.houseDesertMaterial = material("HouseDesert");
    s.garageGroundDesertMaterial = material("StageDesert");
    // The switch does its work in its first frame, so tests can still take references away from
    // what is returned here.
    return s;
  }
  std::string materialOf(const char* object) {
    // The object must exist and have a renderer with a material; the result is used without a
    // check.
    SceneObject* o = world().find(object);
    return o->getComponent<engine::MeshRenderer>()->material.get()->name();
  }
  // Each renderer's material, in the switch's order.
  std::string dressedAs() {
    std::string out;
    // Both rocks are listed, so a season material that reached only the first would show up in the
    // string.
    for (const char* name : {"Ground", "Road", "Rock1", "Rock2", "House", "Stage"}) out += materialOf(name) + " ";
    return out;
  }
  SceneObject* trees = nullptr;
  SceneObject* snow = nullptr;
};

TEST_F(SeasonTest, WithoutAStoredSeasonTheSceneStartsInWinter) {
  // The test is about the default, so it must not start with a stored season.
  ASSERT_FALSE(prefs().hasKey(keys::SelectedSeason.name));
  build();
  // Switched off beforehand, so that winter has to bring the trees back.
  trees->setActive(false);
  runFrames(1);
  EXPECT_TRUE(snow->activeSelf());
  EXPECT_TRUE(trees->activeSelf());
  EXPECT_EQ(dressedAs(), "GroundSnow RoadSnow RockSnow RockSnow HouseSnow StageSnow ");
}

TEST_F(SeasonTest, DesertRemovesTheSnowForGoodAndALaterWinterSkipsIt) {
  // Season 3 is the desert. It is stored before the first frame, when the switch reads it.
  keys::SelectedSeason.write(prefs(), 3);
  EnvironmentSetting& s = build();
  // The second frame gives the destruction of the snowfall time to take effect before it is looked
  // up.
  runFrames(2);
  EXPECT_EQ(dressedAs(), "GroundDesert RoadDesert RockDesert RockDesert HouseDesert StageDesert ");
  EXPECT_FALSE(trees->activeSelf());
  EXPECT_EQ(world().find("Snow"), nullptr) << "the snowfall is destroyed, not hidden";

  // Called directly, a later winter dresses everything again, but the snowfall it would show no
  // longer exists.
  s.winterEnvironment();
  EXPECT_EQ(dressedAs(), "GroundSnow RoadSnow RockSnow RockSnow HouseSnow StageSnow ");
  EXPECT_TRUE(trees->activeSelf());
  EXPECT_TRUE(logs().contains("no snowParticles to show"));
}

TEST_F(SeasonTest, MissingReferencesAreLoggedAndTheRestIsDressed) {
  EnvironmentSetting& s = build();
  // Leaves a dead reference at the front of the list, so the check on Rock2 proves that the loop
  // goes on past it.
  world().destroyImmediate(*world().find("Rock1"));
  // The ground keeps its renderer but has no winter material, so it must stay with "GroundStart".
  s.groundSnowMaterial.reset();
  s.trees.reset();
  runFrames(1);
  EXPECT_EQ(materialOf("Ground"), "GroundStart");
  EXPECT_EQ(materialOf("Rock2"), "RockSnow");
  EXPECT_EQ(materialOf("Stage"), "StageSnow");
  EXPECT_TRUE(logs().contains("no season material for ground"));
  EXPECT_TRUE(logs().contains("rocks has no mesh renderer"));
  EXPECT_TRUE(logs().contains("trees is missing"));
}

TEST_F(SeasonTest, AGroundDrawnInPartsTakesTheSeasonOnEveryPart) {
  EnvironmentSetting& s = build();
  // The parent has no renderer of its own; the materials sit on its two children, and that must
  // not count as a missing renderer.
  SceneObject& chunked = world().createObject("Chunked");
  for (const char* name : {"Chunk0", "Chunk1"})
    world().createObject(name, &chunked).addComponent<engine::MeshRenderer>().material =
        engine::graphics(engine()).createMaterial("GroundStart", "Standard");
  s.ground = &chunked;
  runFrames(1);
  EXPECT_EQ(materialOf("Chunk0"), "GroundSnow");
  EXPECT_EQ(materialOf("Chunk1"), "GroundSnow");
  EXPECT_FALSE(logs().contains("ground has no mesh renderer"));
}

// [Section] Weather

class WeatherTest : public testing::GameTest {
 protected:
  WeatherSettings& build() {
    auto& g = engine::graphics(engine());
    for (const char* name : {"SkyA", "SkyB", "SkyC"}) {
      auto sky = g.createMaterial(name, "Sky");
      // Both colour properties start at the same value, so the table can tell which of the two a
      // weather has changed.
      sky.get()->setColor(WeatherSettings::TintProperty, Neutral);
      sky.get()->setColor(WeatherSettings::MainColorProperty, Neutral);
      skies.push_back(sky);
    }
    // The sky that stays in place when the environment type has none of its own.
    g.setSkyMaterial(g.createMaterial("SceneSky", "Sky"));
    auto& w = world().createObject("World").addComponent<WeatherSettings>();
    // The environment type is the index into this list, so type 1 picks SkyB.
    w.skybox = skies;
    rain = &world().createObject("Rain");
    dust = &world().createObject("Dust");
    w.RainingParticles = rain;
    w.Duststrom = dust;
    return w;
  }
  // Reads the sky now in use, which may be one of the list or the scene's own.
  engine::Material& sky() { return *engine::graphics(engine()).skyMaterial(); }
  bool fog() { return engine::graphics(engine()).environment().fog.enabled; }

  // Not the same as the "clear" tint: 128 / 255 is about 0.50196, which differs from 0.5 by far
  // more than the 1e-6 allowed. An untouched colour therefore cannot pass for a clear one.
  static constexpr Color Neutral{0.5f, 0.5f, 0.5f, 0.5f};
  std::vector<engine::Ref<engine::Material>> skies;
  SceneObject* rain = nullptr;
  SceneObject* dust = nullptr;
};

TEST_F(WeatherTest, EachWeatherOfTheTable) {
  const Color clear{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 128 / 255.0f};
  // 77 / 255 is about 0.302 in the colour channels, while the alpha stays at 128 / 255.
  const Color dark{77 / 255.0f, 77 / 255.0f, 77 / 255.0f, 128 / 255.0f};
  // One weather value with all it should lead to. Weathers 3, 7 and -1 expect the same result, fog
  // alone with both colours untouched, so values outside the table act like 3.
  struct Row {
    int weather;
    bool rain, fog, dust;
    Color tint, main;
    const char* logged;  // written before the sky changes
  };
  // The dust storm stays as the set-up left it (hidden) for weather 0.
  const Row rows[] = {
      {0, false, false, false, clear, Neutral, "SkyB"},  {1, true, false, false, dark, Neutral, "Weather val"},
      {2, false, true, true, Neutral, dark, nullptr},    {3, false, true, false, Neutral, Neutral, nullptr},
      {7, false, true, false, Neutral, Neutral, nullptr}, {-1, false, true, false, Neutral, Neutral, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.weather);
    keys::EnvironmentType.write(prefs(), 1);
    keys::WeatherType.write(prefs(), r.weather);
    // Fog starts as the opposite of what the row expects, so the check passes only if the weather
    // really sets it.
    engine::graphics(engine()).environment().fog.enabled = !r.fog;
    WeatherSettings& w = build();
    runFrames(1);
    EXPECT_EQ(w.WeathertypeVar, r.weather);
    EXPECT_EQ(&sky(), skies[1].get()) << "the environment type's sky";
    EXPECT_EQ(rain->activeSelf(), r.rain);
    EXPECT_EQ(dust->activeSelf(), r.dust);
    EXPECT_EQ(fog(), r.fog);
    expectColor(sky().color(WeatherSettings::TintProperty), r.tint);
    expectColor(sky().color(WeatherSettings::MainColorProperty), r.main);
    // Each weather writes its number to the log, including the values outside the table.
    EXPECT_TRUE(logs().contains(std::to_string(r.weather)));
    if (r.logged) {
      EXPECT_TRUE(logs().contains(r.logged));
    }
    // Fresh scene for the next row.
    world().destroyImmediate(*rain);
    world().destroyImmediate(*dust);
    world().destroyImmediate(w.object());
    // build() appends to this list. Without clearing it, index 1 would still be the SkyB of the
    // row before, with the colours that row gave it.
    skies.clear();
    // Otherwise a line logged for an earlier row could satisfy the check of a later one.
    logs().clear();
  }
}

TEST_F(WeatherTest, AnEnvironmentTypeWithoutASkyKeepsTheSceneSkyAndStillTintsIt) {
  // The list holds three skies, at indices 0 to 2, so type 5 has none.
  keys::EnvironmentType.write(prefs(), 5);
  keys::WeatherType.write(prefs(), 1);
  build();
  runFrames(1);
  EXPECT_EQ(sky().name(), "SceneSky");
  EXPECT_TRUE(logs().contains("no sky material for environment type 5"));
  // The dark tint of weather 1 lands on the scene's own sky, as changing its colours does not
  // depend on having replaced it.
  expectColor(sky().color(WeatherSettings::TintProperty), {77 / 255.0f, 77 / 255.0f, 77 / 255.0f, 128 / 255.0f});
  EXPECT_TRUE(rain->activeSelf());
}

TEST_F(WeatherTest, MissingEffectsAreLoggedAndTheSkyStillChanges) {
  keys::WeatherType.write(prefs(), 2);
  WeatherSettings& w = build();
  w.RainingParticles.reset();
  // One effect has an emptied reference and the other a destroyed object; both must be reported in
  // the same way.
  world().destroyImmediate(*dust);
  runFrames(1);
  EXPECT_TRUE(fog());
  EXPECT_TRUE(logs().contains("RainingParticles is missing"));
  EXPECT_TRUE(logs().contains("Duststrom is missing"));
  // Weather 2 darkens the main colour. Finding it here shows that the missing effects did not cut
  // the work short.
  expectColor(sky().color(WeatherSettings::MainColorProperty), {77 / 255.0f, 77 / 255.0f, 77 / 255.0f, 128 / 255.0f});
}

// [Section] Trees

class TreesTest : public testing::GameTest {};

TEST_F(TreesTest, EachEnableSpawnsASetAtThePointsWithoutAParent) {
  SceneObject& holder = world().createObject("Spawner");
  // Planting happens on enable, so the holder stays inactive until the template and the points are
  // filled in.
  holder.setActive(false);
  auto& t = holder.addComponent<TreeSetting>();
  // Passes on the parent it is given, which lets the test see that the spawner asks for none.
  t.ModelTemplate = engine::Template{"Tree", [](engine::Engine& e, SceneObject* parent) -> SceneObject& {
                                       return e.world().createObject("Tree", parent);
                                     }};
  for (float x : {4.0f, -6.0f}) {
    // The points are children of the spawner, while the trees made at them must not be.
    SceneObject& point = world().createObject("Point", &holder);
    point.transform().setPosition({x, 1, 2});
    point.transform().setEulerAngles({0, 30, 0});
    t.TreesTransform.push_back(&point);
  }
  t.TreesTransform.push_back(engine::Ref<SceneObject>());  // a point that is gone
  auto planted = [&] { return world().findAll("Tree"); };

  holder.setActive(true);
  // No frame has run: activating the holder plants at once. It is an ASSERT because the first tree
  // is read below.
  ASSERT_EQ(planted().size(), 2u);
  EXPECT_EQ(logs().count("trees"), 3u) << "one line per entry, the missing one too";
  EXPECT_TRUE(logs().contains("TreesTransform[2] is missing"));
  SceneObject* first = planted()[0];
  EXPECT_EQ(first->parent(), nullptr);
  // The first tree belongs to the first point, at x = 4, so the trees follow the order of the
  // list.
  EXPECT_NEAR(glm::distance(first->transform().position(), Vec3(4, 1, 2)), 0, 1e-5);
  EXPECT_NEAR(first->transform().eulerAngles().y, 30, 1e-3);

  // Disabling leaves the planted trees standing, so the next enable brings the number to 2 + 2 =
  // 4.
  t.setEnabled(false);
  t.setEnabled(true);
  EXPECT_EQ(planted().size(), 4u) << "a second enable plants a second set";
}

// [Section] Moving props

TEST(PingPongPhase, GoesOutAndBackOnTheClock) {
  // The phase is time times rate, folded back into 0 to 1. At t = 3 and rate 0.5 the product is
  // 1.5, which folds to 2 - 1.5 = 0.5. A negative time folds the same way, -0.5 to 0.5, and a rate
  // of 0 stays at 0.
  const struct {
    double t;
    float rate, phase;
  } cases[] = {{0, 0.5f, 0}, {1, 0.5f, 0.5f}, {2, 0.5f, 1}, {3, 0.5f, 0.5f}, {4, 0.5f, 0}, {5, 0.5f, 0.5f},
               {0.25, 2, 0.5f}, {0.75, 2, 0.5f}, {10, 0, 0}, {-1, 0.5f, 0.5f}};
  for (const auto& c : cases)
    EXPECT_NEAR(ObjectionMovementHandler::pingPongPhase(c.t, c.rate), c.phase, 1e-6) << "t " << c.t << " rate " << c.rate;
}

class MovingPropTest : public testing::GameTest {};

TEST_F(MovingPropTest, TravelsBetweenTheEndsByTheGameClockNotTheSceneStart) {
  runFrames(framesFor(1.5));  // the clock is well past zero when the prop appears
  SceneObject& from = world().createObject("From");
  from.transform().setPosition({0, 1, 0});
  SceneObject& to = world().createObject("To");
  to.transform().setPosition({10, 1, 0});
  SceneObject& prop = world().createObject("Prop");
  auto& m = prop.addComponent<ObjectionMovementHandler>();
  m.Move = true;
  // At this rate one way takes 2 s and a full round trip 4 s.
  m.Speedofmovement = 0.5f;
  m.StartingPosition = &from;
  m.EndingPosition = &to;
  runFrames(1);
  auto expected = [&] {
    // Reads the clock at the time of the call, so it gives the position for the current frame.
    return 10 * ObjectionMovementHandler::pingPongPhase(engine().time().gameTime(), 0.5f);
  };
  // At about 1.5 s the phase is 1.5 * 0.5 = 0.75, which puts the prop near x = 7.5 at once.
  EXPECT_GT(prop.transform().position().x, 7) << "joins the clock's phase, not 0";
  EXPECT_NEAR(prop.transform().position().x, expected(), 1e-3);
  // The small allowance covers rounding in the summed frame times, and the limit of 200 ends the
  // wait if the clock does not get there.
  runUntil([&] { return engine().time().gameTime() >= 2 - 1e-9; }, 200);
  EXPECT_NEAR(prop.transform().position().x, 10, 0.1) << "at the end 2 s into the clock";
  runUntil([&] { return engine().time().gameTime() >= 4 - 1e-9; }, 200);
  EXPECT_NEAR(prop.transform().position().x, 0, 0.1) << "back at the start 2 s later";
  EXPECT_NEAR(prop.transform().position().y, 1, 1e-5);

  // An end that is gone: logged once, the prop stays where it is.
  world().destroyImmediate(to);
  runFrames(3);
  // Three frames ran without the end point, so a report for each frame would give 3.
  EXPECT_EQ(logs().count("EndingPosition is missing"), 1u);
}

TEST_F(MovingPropTest, TurnsPerFrameAboutXAndByTheFixedStepAboutYAndZ) {
  SceneObject& a = world().createObject("A");
  auto& x = a.addComponent<ObjectionMovementHandler>();
  x.Rotatex = true;
  // For x this is degrees per frame, so ten frames give 20. For y below it is degrees per second,
  // multiplied by the fixed step in each frame.
  x.speedofRotation = 2;
  SceneObject& b = world().createObject("B");
  auto& y = b.addComponent<ObjectionMovementHandler>();
  y.rotatey = true;
  y.speedofRotation = 60;
  // Following the scaled frame time would cut both turns to a quarter, so the full angles below
  // rule that out.
  engine().time().setTimeScale(0.25f);  // neither turn follows the frame time
  runFrames(10);
  EXPECT_NEAR(a.transform().eulerAngles().x, 20, 1e-3);
  EXPECT_NEAR(b.transform().eulerAngles().y, 10 * 60 * engine::Time::FixedStepSec, 1e-3);
}

}  // namespace
}  // namespace offroad
