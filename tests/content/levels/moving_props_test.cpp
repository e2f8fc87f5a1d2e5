// Props that spin or travel, as the level files describe them and as the scene builds them.
#include "content/levels/moving_props.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "content/levels/level_loader.h"
#include "content/levels/terrain_shape.h"
#include "gameplay/world/objection_movement_handler.h"
#include "gameplay/world/tyre_spin.h"
#include "platform/scene/scene_object.h"
#include "support/game_fixture.h"

namespace offroad {
namespace {

using json = nlohmann::json;

// There are no checkpoint chains, so the finish is what makes the level completable and lets the
// loader accept it. The props are the only part that differs between tests.
json levelWith(const json& props) {
  json j = json::parse(R"({
    "environment": 0, "level": 3, "title": "Test", "objective": "Reach the finish.",
    "timeLimitSec": 90,
    "vehicleStart": {"position": [0, 1, 0]},
    "terrain": {"seed": 7, "size": 200},
    "finishes": [{"position": [0, 0, 60]}]
  })");
  j["props"] = props;
  return j;
}

LevelLoad parse(const json& j) { return parseLevel(j.dump(), "levels/test/level03.json", 0, 3, 10); }

TEST(MovingPropsFile, ReadsSpinAndMotionWithTheirDefaults) {
  auto r = parse(levelWith(json::parse(R"([
    {"kind": "windmill", "position": [10, 0, 10]},
    {"kind": "rock", "position": [5, 0, 5], "spin": {}},
    {"kind": "raft", "position": [-10, 0, 20], "spin": {"axes": [0, 0, 1], "speed": -30},
     "motion": {"to": [-30, 0, 20], "rate": 0.25, "rotate": [false, true, false], "rotationSpeed": 45}},
    {"kind": "hut", "position": [20, 0, -20], "motion": {"to": [20, 0, 0]}}
  ])")));
  ASSERT_FALSE(r.error) << r.error->message();
  const auto& p = r.level->props;
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0].kind, PropKind::Windmill);
  // The kind alone sets nothing in motion: a windmill without a spin entry stands still.
  EXPECT_FALSE(p[0].spins);
  EXPECT_FALSE(p[0].moves);
  EXPECT_TRUE(p[1].spins);
  // The file gives an empty spin object. Its presence switches spinning on, and the defaults fill
  // in the rest: the y axis at 50 degrees per second.
  EXPECT_EQ(p[1].spin.axes, engine::Vec3(0, 1, 0));
  EXPECT_FLOAT_EQ(p[1].spin.speedDegPerSec, 50);
  EXPECT_EQ(p[2].kind, PropKind::Raft);
  EXPECT_EQ(p[2].spin.axes, engine::Vec3(0, 0, 1));
  // The sign is kept, so a negative speed is a valid way to turn the other way.
  EXPECT_FLOAT_EQ(p[2].spin.speedDegPerSec, -30);
  ASSERT_TRUE(p[2].moves);
  EXPECT_FLOAT_EQ(p[2].motion.to.x, -30);
  EXPECT_FLOAT_EQ(p[2].motion.rate, 0.25f);
  // The rotate list is read in the order x, y, z, so [false, true, false] turns on y alone.
  EXPECT_FALSE(p[2].motion.rotateX);
  EXPECT_TRUE(p[2].motion.rotateY);
  EXPECT_FLOAT_EQ(p[2].motion.rotationDeg, 45);
  // This hut gives only the target, so the rate falls back to 0.1 and no axis rotates.
  EXPECT_FLOAT_EQ(p[3].motion.rate, 0.1f);
  EXPECT_FALSE(p[3].motion.rotateY);
}

TEST(MovingPropsFile, BadMotionNamesItsField) {
  // Paths run down into the nested object, so a misspelt "sped" is reported inside spin and not on
  // the prop. A target at z = 300 is refused like any position off a terrain of size 200.
  const struct {
    const char* props;
    const char* field;
    const char* problem;
  } cases[] = {
      {R"([{"kind": "rock", "position": [1, 0, 1], "motion": {"rate": 1}}])", "props[0].motion.to:", "is missing"},
      {R"([{"kind": "rock", "position": [1, 0, 1], "motion": {"to": [0, 0, 300]}}])", "props[0].motion.to:",
       "outside the terrain"},
      {R"([{"kind": "rock", "position": [1, 0, 1], "motion": {"to": [0, 0, 3], "rotate": [true]}}])",
       "props[0].motion.rotate:", "three true or false"},
      {R"([{"kind": "rock", "position": [1, 0, 1], "motion": {"to": [0, 0, 3], "rate": 50}}])", "props[0].motion.rate:",
       ""},
      {R"([{"kind": "rock", "position": [1, 0, 1], "spin": {"sped": 3}}])", "props[0].spin.sped:", "not a known field"},
      {R"([{"kind": "windmil", "position": [1, 0, 1]}])", "props[0].kind:", "windmill, raft"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.props);
    auto r = parse(levelWith(json::parse(c.props)));
    ASSERT_TRUE(r.error);
    const std::string m = r.error->message();
    EXPECT_NE(m.find(c.field), std::string::npos) << m;
    EXPECT_NE(m.find(c.problem), std::string::npos) << m;
  }
}

TEST(MovingPropsFile, RaftsOverWaterFloatAtItsSurfaceAtBothEnds) {
  auto r = parse(levelWith(json::parse(R"([
    {"kind": "raft", "position": [10, 0, 10], "motion": {"to": [14, 0, 10]}},
    {"kind": "raft", "position": [-40, 0, -40]}
  ])")));
  ASSERT_FALSE(r.error) << r.error->message();
  // A copy, because the lake is added after loading and floatRafts changes the props in place.
  LevelDef level = *r.level;
  HazardDef lake;
  lake.kind = HazardKind::GroundVolume;
  // The volume is 20 long in x and 10 in z around (12, 10), so it covers x from 2 to 22. That
  // takes in both ends of the first raft's way, 10 and 14, but not the second raft at -40.
  lake.pose.position = {12, 0.5f, 10};
  lake.size = {20, 2, 10};
  level.hazards.push_back(lake);
  floatRafts(level);
  // Heights in the definitions are measured from the ground below, which may differ between the
  // raft and the lake's centre. Both are therefore turned into grounded positions before they are
  // compared.
  const float surface = groundedPosition(level.terrain, lake.pose.position).y;
  const PropDef& afloat = level.props[0];
  // The raft's origin sits 0.05 above the water's surface.
  EXPECT_NEAR(groundedPosition(level.terrain, afloat.pose.position).y, surface + 0.05f, 1e-4);
  EXPECT_NEAR(afloat.motion.to.y, afloat.pose.position.y, 1e-5) << "the far end on the same water";
  EXPECT_FLOAT_EQ(level.props[1].pose.position.y, 0) << "a raft on dry land stays on the ground";
}

class MovingPropsScene : public testing::GameTest {};

TEST_F(MovingPropsScene, APropGetsItsSpinAndTravelsBetweenMarkersBesideIt) {
  engine::SceneObject& parent = world().createObject("Content");
  engine::SceneObject& o = world().createObject("Ferry", &parent);
  // The object stands at y = 2 while the definition says 0.5, as if the ground there were 1.5
  // high. The end marker has to take over that difference.
  o.transform().setPosition({4, 2, 6});
  PropDef p;
  p.pose.position = {4, 0.5f, 6};
  p.spins = true;
  p.spin.axes = {0, 1, 0};
  p.spin.speedDegPerSec = 20;
  p.moves = true;
  p.motion.to = {24, 0.5f, 6};
  p.motion.rate = 0.5f;
  addPropMotion(engine(), o, p);

  auto* spin = o.getComponent<TyreSpin>();
  ASSERT_NE(spin, nullptr);
  EXPECT_FLOAT_EQ(spin->y, 1);
  EXPECT_FLOAT_EQ(spin->speed, 20);
  auto* move = o.getComponent<ObjectionMovementHandler>();
  ASSERT_NE(move, nullptr);
  ASSERT_NE(move->EndingPosition.get(), nullptr);
  // The marker is a sibling of the prop. As its child it would move along with it, and the prop
  // could never arrive.
  EXPECT_EQ(move->EndingPosition.get()->parent(), &parent);
  // Start and target have the same y of 0.5 in the definition, so the end keeps the object's own
  // height of 2.
  EXPECT_EQ(move->EndingPosition.get()->transform().position(), engine::Vec3(24, 2, 6)) << "travels level";

  // At a rate of 0.5 the whole way takes 1 / 0.5 = 2 seconds of game time. The small margin allows
  // for rounding in the summed frame times.
  runUntil([&] { return engine().time().gameTime() >= 2 - 1e-9; }, 200);
  // The tolerance is 0.2 on a way of 20, as the last step need not end exactly at 2 seconds.
  EXPECT_NEAR(o.transform().position().x, 24, 0.2);
}

}  // namespace
}  // namespace offroad
