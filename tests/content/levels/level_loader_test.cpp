/*
 * Feeds level and environment JSON to the loader and checks that sound content arrives in the
 * level definition unchanged and that broken content gives an error naming file, level and field.
 * The plain tests start from one sound level, change a copy and parse it from text. The folder
 * tests write a temporary assets tree, then run the checker, which returns 0 or 2 and writes its
 * findings to a stream, and the set loader, which hands back levels or a single error. That tree
 * must be written before either call, and it is removed after each test.
 */
#include "content/levels/level_loader.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>


namespace offroad {
namespace {

using json = nlohmann::json;

// A small level that is sound: one chain of two checkpoints and a finish.
json soundLevel() {
  // Point "b" has no next, which ends the chain. The cases below break this level one field at a
  // time, so it has to stay valid by itself; otherwise they would report a fault they did not
  // cause.
  return json::parse(R"({
    "environment": 0, "level": 3, "title": "Test", "objective": "Reach the finish.",
    "timeLimitSec": 90,
    "vehicleStart": {"position": [0, 1, 0]},
    "terrain": {"seed": 7, "size": 200},
    "checkpointChains": [{"kind": "checkPoint", "points": [
      {"name": "a", "position": [0, 0, 20], "next": "b"},
      {"name": "b", "position": [0, 0, 40]}]}],
    "finishes": [{"position": [0, 0, 60]}]
  })");
}

// The arguments after the path are what the loader holds the file against: environment 0, level 3
// as in the file's name, and a count of 10, which is why messages speak of levels 0 to 9.
LevelLoad parse(const json& j) { return parseLevel(j.dump(), "levels/test/level03.json", 0, 3, 10); }

TEST(LevelLoader, ReadsASoundLevel) {
  json j = soundLevel();
  // Three items with a total of two is allowed: the total may be lower than the number placed, so
  // a result of 2 shows it was read and not counted.
  j["collectibles"] = json::parse(R"({"total": 2, "items": [{"position": [5,1,5]}, {"position": [6,1,6]}, {"position": [7,1,7]}]})");
  j["timeBonuses"] = json::parse(R"([{"position": [1, 1, 1], "seconds": 15}])");
  auto r = parse(j);
  // The text after << is evaluated only when the assertion fails, so reading r.error there is fine
  // although it is empty on success. ASSERT is needed because r.level is dereferenced next.
  ASSERT_FALSE(r.error) << r.error->message();
  // This refers into r.level, so it must not be used once r is assigned again further down.
  const LevelDef& d = *r.level;
  EXPECT_EQ(d.level, 3);
  EXPECT_FLOAT_EQ(d.timeLimitSec, 90);
  ASSERT_EQ(d.chains.size(), 1u);
  EXPECT_EQ(d.chains[0].first, "a");  // defaults to the first point listed
  EXPECT_EQ(d.chains[0].points[0].next, "b");
  EXPECT_EQ(d.collectibles.total, 2);
  ASSERT_EQ(d.timeBonuses.size(), 1u);
  EXPECT_FLOAT_EQ(d.timeBonuses[0].seconds, 15);
  EXPECT_EQ(d.file, "levels/test/level03.json");
  EXPECT_EQ(d.endSceneKind, EndSceneKind::None) << "no end scene unless the file asks for one";

  // std::pair deduces const char* for the literals, so names of different lengths still give one
  // pair type, which the braced list needs.
  for (const auto& [kind, expected] : {std::pair{"vehicle", EndSceneKind::Vehicle}, std::pair{"set", EndSceneKind::Set},
                                       std::pair{"none", EndSceneKind::None}}) {
    // Two-element lists that start with a string become the members of a JSON object, while {4, 0,
    // 8} becomes an array.
    j["endScene"] = {{"kind", kind}, {"position", {4, 0, 8}}};
    auto e = parse(j);
    ASSERT_FALSE(e.error) << e.error->message();
    EXPECT_EQ(e.level->endSceneKind, expected) << kind;
    EXPECT_FLOAT_EQ(e.level->endScene.position.z, 8);
  }

  // The document keeps what was added before, so this parse also covers all the optional parts
  // together. The river runs from x = -90 to 90, inside a terrain of size 200.
  j["terrain"] = json::parse(R"({"seed": 7, "size": 200, "ridged": true, "tilt": [0.02, -0.05], "trackDepth": -4,
    "hills": [{"center": [30, 40], "radius": 25, "height": -6}],
    "rivers": [{"path": [[-90, 10], [90, 10]], "width": 8, "depth": 2, "bank": 1, "fordDepth": 0.3}]})");
  j["hazards"] = json::parse(R"([{"kind": "ravine", "position": [20, -2, 0], "size": [10, 2, 40]},
    {"kind": "groundVolume", "position": [-30, 0.2, 5], "rotation": [0, 15, 0], "size": [20, 3, 40]}])");
  j["props"] = json::parse(R"([{"kind": "house", "position": [20, 0, 20]}])");
  r = parse(j);
  ASSERT_FALSE(r.error) << r.error->message();
  const TerrainDef& t = r.level->terrain;
  EXPECT_TRUE(t.ridged);
  EXPECT_FLOAT_EQ(t.tilt.y, -0.05f);
  EXPECT_FLOAT_EQ(t.trackDepth, -4);
  ASSERT_EQ(t.hills.size(), 1u);
  EXPECT_FLOAT_EQ(t.hills[0].height, -6);
  ASSERT_EQ(t.rivers.size(), 1u);
  EXPECT_FLOAT_EQ(t.rivers[0].fordDepth, 0.3f);
  EXPECT_EQ(r.level->hazards[0].kind, HazardKind::Ravine);
  // The water volume stands in a lake the terrain carves; the ravine is no lake.
  ASSERT_EQ(t.lakes.size(), 1u);
  // The lake is flat, so its y is the world's z: position [-30, 0.2, 5] gives center (-30, 5), and
  // size z 40 gives a half size of 20. The middle rotation number becomes the yaw, and the
  // position's own y, 0.2, is kept as the height above ground.
  EXPECT_FLOAT_EQ(t.lakes[0].center.x, -30);
  EXPECT_FLOAT_EQ(t.lakes[0].center.y, 5);
  EXPECT_FLOAT_EQ(t.lakes[0].halfSize.y, 20);
  EXPECT_FLOAT_EQ(t.lakes[0].yawDeg, 15);
  EXPECT_FLOAT_EQ(t.lakes[0].aboveGround, 0.2f);
  EXPECT_EQ(r.level->props[0].kind, PropKind::House);

  // A gate run that ends on its last gate needs no finish; a demonstrated way.
  j = soundLevel();
  // Without finishes the level is accepted only because the chain is marked as completing it on
  // the next line. The "no way to complete" case below erases the finishes alone and is refused.
  j.erase("finishes");
  j["checkpointChains"][0]["completesLevel"] = true;
  // The second pose leaves out its rotation, so a parse without error shows that the field is
  // optional.
  j["demoPath"] = json::parse(R"([{"position": [0, 1.5, 5], "rotation": [0, 0, 0]}, {"position": [0, 1.5, 10]}])");
  r = parse(j);
  ASSERT_FALSE(r.error) << r.error->message();
  EXPECT_TRUE(r.level->chains[0].completesLevel);
  ASSERT_EQ(r.level->demoPath.size(), 2u);
  EXPECT_FLOAT_EQ(r.level->demoPath[1].position.z, 10);
}

// One fault put into a sound level, with the two pieces of text its error must contain. Both this
// test and the star test use it.
struct BrokenCase {
  const char* what;
  std::function<void(json&)> mutate;
  // Written with ": " before and ":" after, so the match needs the whole path. A bare "level"
  // would also be found in the "level 3" that opens each message.
  const char* field;    // expected in the message
  const char* problem;  // expected in the message
};

TEST(LevelLoader, BrokenFilesNameFileLevelAndField) {
  // Each entry makes one fault only, so the single error returned must be the one meant. The
  // misspelt field is added beside the right one, so nothing is missing as well. Names are shared
  // between kinds of things: a prop called "a" clashes with checkpoint "a", and the error lands on
  // the checkpoint. When "b" points back to "a" the chain never ends, and the first point is
  // named. A point "c" that no next leads to is refused as well.
  const BrokenCase cases[] = {
      {"missing field", [](json& j) { j.erase("timeLimitSec"); }, ": timeLimitSec:", "is missing"},
      {"wrong type", [](json& j) { j["timeLimitSec"] = "ninety"; }, ": timeLimitSec:", "must be a number"},
      {"zero time", [](json& j) { j["timeLimitSec"] = 0; }, ": timeLimitSec:", "above 0"},
      {"an hour is too long for mm:ss", [](json& j) { j["timeLimitSec"] = 3600; }, ": timeLimitSec:", "3599"},
      {"misspelt field", [](json& j) { j["timelimitSec"] = 5; }, ": timelimitSec:", "not a known field"},
      {"level out of range", [](json& j) { j["level"] = 12; }, ": level:", "outside this environment's levels 0 to 9"},
      {"level disagrees with the file name", [](json& j) { j["level"] = 4; }, ": level:", "file's name says level 3"},
      {"wrong environment", [](json& j) { j["environment"] = 2; }, ": environment:", "environment 0's folder"},
      {"next names nothing",
       [](json& j) { j["checkpointChains"][0]["points"][1]["next"] = "zz"; },
       ": checkpointChains[0].points[1].next:", "\"zz\" names no checkpoint"},
      {"chain does not end",
       [](json& j) { j["checkpointChains"][0]["points"][1]["next"] = "a"; },
       ": checkpointChains[0].points[0].name:", "does not end"},
      {"point never reached",
       [](json& j) { j["checkpointChains"][0]["points"].push_back({{"name", "c"}, {"position", {1, 0, 1}}}); },
       ": checkpointChains[0].points[2].name:", "never reached"},
      {"first names nothing",
       [](json& j) { j["checkpointChains"][0]["first"] = "q"; }, ": checkpointChains[0].first:", "names no checkpoint"},
      {"empty chain", [](json& j) { j["checkpointChains"][0]["points"] = json::array(); },
       ": checkpointChains[0].points:", "at least one"},
      {"unknown chain kind", [](json& j) { j["checkpointChains"][0]["kind"] = "checkpoint"; },
       ": checkpointChains[0].kind:", "not a chain kind"},
      {"duplicate names",
       [](json& j) { j["props"] = json::array({{{"kind", "rock"}, {"name", "a"}, {"position", {3, 0, 3}}}}); },
       ": checkpointChains[0].points[0].name:", "used by two things"},
      {"position outside the terrain", [](json& j) { j["finishes"][0]["position"] = {0, 0, 150}; },
       ": finishes[0].position:", "outside the terrain"},
      {"position of two numbers", [](json& j) { j["vehicleStart"]["position"] = {0, 0}; }, ": vehicleStart.position:",
       "three numbers"},
      {"collectible total above the items",
       [](json& j) { j["collectibles"] = {{"total", 3}, {"items", json::array({{{"position", {1, 0, 1}}}})}}; },
       ": collectibles.total:", "from 1 to the 1 items"},
      {"no way to complete", [](json& j) { j.erase("finishes"); }, ": finishes:", "can never be completed"},
      {"stones on a plain checkpoint",
       [](json& j) { j["checkpointChains"][0]["points"][0]["stones"] = {"x"}; },
       ": checkpointChains[0].points[0].stones:", "only StonesScript"},
      {"on foot without a character start", [](json& j) { j["startsOnFoot"] = true; j["getInSpot"] = {{"position", {1, 0, 1}}}; },
       ": characterStart:", "is missing"},
      {"animal without a path",
       [](json& j) { j["hazards"] = json::array({{{"kind", "animal"}, {"position", {1, 0, 1}}}}); },
       ": hazards[0].path:", "at least two points"},
      {"terrain resolution too fine", [](json& j) { j["terrain"]["resolution"] = 4000; }, ": terrain.resolution:",
       "from 2 to 513"},
      {"unknown end scene", [](json& j) { j["endScene"] = {{"kind", "fireworks"}, {"position", {0, 0, 0}}}; },
       ": endScene.kind:", "not an end scene"},
      {"tour pose off the terrain", [](json& j) { j["cameraTour"] = json::array({{{"position", {0, 9, 400}}}}); },
       ": cameraTour[0].position:", "outside the terrain"},
      {"a river of one point", [](json& j) { j["terrain"]["rivers"] = json::parse(R"([{"path": [[0, 0]]}])"); },
       ": terrain.rivers[0].path:", "at least two"},
      {"a ford as deep as the river",
       [](json& j) { j["terrain"]["rivers"] = json::parse(R"([{"path": [[0, -90], [0, 90]], "depth": 1, "fordDepth": 1}])"); },
       ": terrain.rivers[0].fordDepth:", "below the river's depth"},
      {"a hill outside the terrain",
       [](json& j) { j["terrain"]["hills"] = json::parse(R"([{"center": [0, 300], "radius": 20, "height": 5}])"); },
       ": terrain.hills[0].center:", "outside the terrain"},
      {"walked checkpoints in a driven level", [](json& j) { j["checkpointChains"][0]["kind"] = "CheckPointScript"; },
       ": checkpointChains[0].kind:", "startsOnFoot"},
      {"a StonesScript chain told to complete",
       [](json& j) {
         // The kind is changed first because completesLevel is accepted on a checkPoint chain, as
         // the sound level test shows. Only the two together are an error.
         j["checkpointChains"][0]["kind"] = "StonesScript";
         j["checkpointChains"][0]["completesLevel"] = true;
       },
       ": checkpointChains[0].completesLevel:", "only a checkPoint chain"},
      {"a demonstrated way off the terrain", [](json& j) { j["demoPath"] = json::array({{{"position", {0, 1, 300}}}}); },
       ": demoPath[0].position:", "outside the terrain"},
  };
  // A failed ASSERT leaves the whole test, so the cases after it do not run; a failed EXPECT lets
  // the loop go on. The trace adds the case's name to either.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh level for each case keeps one mutation from reaching the next.
    json j = soundLevel();
    c.mutate(j);
    auto r = parse(j);
    ASSERT_TRUE(r.error);
    EXPECT_FALSE(r.level);
    std::string m = r.error->message();
    // rfind with position 0 can match only at the start, so this is a prefix test. The number is
    // left out because some cases change the level itself, for instance to 12 or 4.
    EXPECT_EQ(m.rfind("levels/test/level03.json: level ", 0), 0u) << m;
    EXPECT_NE(m.find(c.field), std::string::npos) << m;
    EXPECT_NE(m.find(c.problem), std::string::npos) << m;
  }
}

TEST(LevelLoader, StarThresholdsAreReadOrDerivedFromTheLimit) {
  auto given = parse([] {
    json j = soundLevel();
    j["stars"] = {0, 12.5, 120};  // time bonuses may leave more than the limit
    return j;
  }());
  ASSERT_FALSE(given.error) << given.error->message();
  // The extra parentheses keep the commas inside the braces and the template arguments from
  // splitting the macro's arguments. Exact comparison works because 0, 12.5 and 120 have exact
  // float values.
  EXPECT_EQ(given.level->starTimesLeftSec, (std::array<float, 3>{0, 12.5f, 120}));
  auto derived = parse(soundLevel());
  ASSERT_FALSE(derived.error);
  // With no stars in the file the limit decides: 0.15 × 90 = 13.5, which rounds up to 14, and 0.30
  // × 90 = 27. The first threshold is 0.
  EXPECT_EQ(derived.level->starTimesLeftSec, (std::array<float, 3>{0, 14, 27})) << "15 % and 30 % of 90 s, rounded";

  // A list of the wrong shape is reported on the field as a whole, a bad entry by its index. In
  // {0, 30, 20} the last entry is blamed, since 20 is below the 30 before it.
  const BrokenCase cases[] = {
      {"two thresholds", [](json& j) { j["stars"] = {0, 10}; }, ": stars:", "list of three"},
      {"not a list", [](json& j) { j["stars"] = 30; }, ": stars:", "list of three"},
      {"descending", [](json& j) { j["stars"] = {0, 30, 20}; }, ": stars[2]:", "less than the star before it"},
      {"negative", [](json& j) { j["stars"] = {-1, 10, 20}; }, ": stars[0]:", "from 0 to 3599"},
      {"a text", [](json& j) { j["stars"] = {0, "ten", 20}; }, ": stars[1]:", "must be a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    json j = soundLevel();
    c.mutate(j);
    auto r = parse(j);
    ASSERT_TRUE(r.error);
    std::string m = r.error->message();
    EXPECT_NE(m.find(c.field), std::string::npos) << m;
    EXPECT_NE(m.find(c.problem), std::string::npos) << m;
  }
}

TEST(LevelLoader, StonesMustNameHiddenProps) {
  json j = soundLevel();
  // Stones are refused on a plain checkpoint chain, so the kind must change first for the error to
  // be about the prop.
  j["checkpointChains"][0]["kind"] = "StonesScript";
  // Braces around one string make a JSON array of one entry, which is the list form the field
  // takes. Point "b" gets no stones and the level still loads, so they are optional per point.
  j["checkpointChains"][0]["points"][0]["stones"] = {"boulder"};
  j["props"] = json::array({{{"kind", "rock"}, {"name", "boulder"}, {"position", {3, 0, 3}}}});
  auto r = parse(j);
  ASSERT_TRUE(r.error);
  EXPECT_NE(r.error->message().find("must start hidden"), std::string::npos);

  // Hiding the prop is the only change, so the same document going from refused to accepted ties
  // the error to this flag.
  j["props"][0]["hidden"] = true;
  r = parse(j);
  EXPECT_FALSE(r.error) << r.error->message();
  j.erase("finishes");  // the StonesScript chain completes the level on its own
  r = parse(j);
  EXPECT_FALSE(r.error) << r.error->message();
}

TEST(LevelLoader, BadJsonNamesTheFileAndTheExpectedLevel) {
  // The text stops after a comma at the top level, outside any field, so the problem follows the
  // level directly with no field path between them.
  auto r = parseLevel("{\"level\": 3,", "x/level03.json", 0, 3, 10);
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->message().rfind("x/level03.json: level 3: is not valid JSON", 0), 0u) << r.error->message();
}

// Most of these texts cannot be parsed into a document at all, yet the error must still give the
// path to the spot where reading stopped.
TEST(LevelLoader, EveryJsonErrorNamesTheFieldItLiesIn) {
  struct Case {
    const char* what;
    std::string text;
    // Used for the message when the text has not yielded a level. With -1 the message has to take
    // the level from the text, as with the 7 that stands before the bad number.
    int expectedLevel;    // from the file's name; -1 when it says none
    const char* message;  // the start of the message
  };
  const std::string ok = soundLevel().dump();
  // 1e400 is valid JSON syntax but lies beyond a double's range of about 1.8e308. In [1, 2 3] the
  // stray 3 counts as index 2 although its comma is lacking. The text cut in half is checked only
  // up to the level, since the field depends on where the cut falls. 18446744073709551615 is 2^64
  // - 1, and it must be printed in full and not wrapped to a negative number.
  const Case cases[] = {
      {"number beyond a double", R"({"level": 3, "terrain": {"seed": 1, "size": 1e400}})", 3,
       "f/level03.json: level 3: terrain.size: is not a number a level can hold"},
      {"negative number beyond a double", R"({"vehicleStart": {"position": [0, -1e400, 0]}})", 3,
       "f/level03.json: level 3: vehicleStart.position[1]: is not a number a level can hold"},
      {"level read before the error", R"({"level": 7, "timeLimitSec": 1e999})", -1,
       "f/level03.json: level 7: timeLimitSec: is not a number"},
      {"syntax error between fields", R"({"terrain": {"seed": 1,, "size": 2}})", 3,
       "f/level03.json: level 3: terrain: is not valid JSON"},
      {"syntax error in a list", R"({"finishes": [{"position": [1, 2 3]}]})", 3,
       "f/level03.json: level 3: finishes[0].position[2]: is not valid JSON"},
      {"cut short", ok.substr(0, ok.size() / 2), 3, "f/level03.json: level 3: "},
      {"invalid UTF-8", "{\"title\": \"\xff\"}", 3, "f/level03.json: level 3: title: is not valid JSON"},
      {"whole number beyond int64", R"({"level": 18446744073709551615})", 3,
       "f/level03.json: level 3: level: is 18446744073709551615, must lie"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = parseLevel(c.text, "f/level03.json", 0, c.expectedLevel, 10);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->message().rfind(c.message, 0), 0u) << r.error->message();
  }
  // An environment file has no level of its own, so the message shows "?" in the level's place and
  // then the path as usual.
  auto env = parseEnvironment(R"({"environment": 0, "freeDrive": {"terrain": {"seed": 1e400}}})", "e.json", 0);
  ASSERT_TRUE(env.error);
  EXPECT_EQ(env.error->message().rfind("e.json: level ?: freeDrive.terrain.seed: is not a number", 0), 0u)
      << env.error->message();
}

// A temporary assets folder holding one environment.
class LevelFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time in separate folders.
    root = std::filesystem::temp_directory_path() /
           ("offroad_levels_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was cut off may have left a folder of this name, and its files would be checked
    // along with the new ones.
    std::filesystem::remove_all(root);
    // Must come before the writes, because opening an output file does not create its folder.
    std::filesystem::create_directories(root / "levels" / "environment0");
    // A levelCount of 2 means that exactly level00.json and level01.json are expected.
    write("levels/environment0/environment.json",
          R"({"environment": 0, "levelCount": 2,
              "freeDrive": {"terrain": {"seed": 1}, "start": {"position": [0, 1, 0]}}})");
    for (int n = 0; n < 2; ++n) {
      json j = soundLevel();
      // The number inside the file must agree with the one in its name, or the loader refuses it.
      j["level"] = n;
      write("levels/environment0/level0" + std::to_string(n) + ".json", j.dump());
    }
  }
  // GoogleTest calls this after a failed ASSERT in the test body too, so the folder goes away
  // either way.
  void TearDown() override { std::filesystem::remove_all(root); }
  // Replaces a file that is already there. The stream is a temporary, so the file is flushed and
  // closed at the end of the statement and can be read by the next call. The folder must exist.
  void write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
  std::filesystem::path root;
};

TEST_F(LevelFolder, CheckPassesASoundFolderAndLoadsItsSet) {
  std::ostringstream err;
  EXPECT_EQ(checkLevels(root.string(), err), 0) << err.str();
  auto set = loadLevelSet(root.string(), 0);
  ASSERT_FALSE(set.error) << set.error->message();
  ASSERT_EQ(set.levels.size(), 2u);
  // Levels are stored in order of their number, so index 1 holds level 1.
  EXPECT_EQ(set.levels[1].level, 1);
}

TEST_F(LevelFolder, CheckReportsEveryBrokenFileAndMissingLevel) {
  write("levels/environment0/level01.json", "{ not json");
  json extra = soundLevel();
  // The number matches the file name level05.json, which leaves the count of 2 as the only thing
  // it breaks.
  extra["level"] = 5;
  write("levels/environment0/level05.json", extra.dump());
  std::ostringstream err;
  // Both faults have to show up in one run, so the checker must go on after the first broken file.
  EXPECT_EQ(checkLevels(root.string(), err), 2);
  std::string out = err.str();
  EXPECT_NE(out.find("level01.json: level 1: is not valid JSON"), std::string::npos) << out;
  EXPECT_NE(out.find("level05.json: level 5: level: is 5, outside this environment's levels 0 to 1"), std::string::npos)
      << out;

  auto set = loadLevelSet(root.string(), 0);
  ASSERT_TRUE(set.error);
  // Level 0 is sound, yet it is not handed out: a set with one bad level comes back without
  // levels.
  EXPECT_TRUE(set.levels.empty());
  EXPECT_NE(set.error->message().find("level01.json"), std::string::npos);
}

TEST_F(LevelFolder, CheckReportsAnObjectiveTheContentCannotKeepButTheGameStillLoadsIt) {
  json j = soundLevel();
  j["level"] = 1;
  // Three keys are promised, counted and placed, so the keys agree with each other. The finish
  // kept from the sound level is the conflict, as it can end the level before they are collected.
  j["objective"] = "Collect all three keys.";
  j["collectibles"] = json::parse(R"({"total": 3, "items": [{"position": [5,1,5]}, {"position": [6,1,6]}, {"position": [7,1,7]}]})");
  write("levels/environment0/level01.json", j.dump());
  std::ostringstream err;
  EXPECT_EQ(checkLevels(root.string(), err), 2);
  EXPECT_NE(err.str().find("level01.json: level 1: finishes: end the level before the keys are collected"),
            std::string::npos)
      << err.str();
  // The objective check belongs to the checker alone; the same folder loads without error here.
  EXPECT_FALSE(loadLevelSet(root.string(), 0).error);
}

// An environment that plays another's levels: its own free-driving world, the other's
// level files; a level file in its own folder would never be read, and the one it
// names must hold levels of its own.
TEST_F(LevelFolder, AnEnvironmentPlaysAnothersLevelsWithItsOwnFreeDrive) {
  std::filesystem::create_directories(root / "levels" / "environment1");
  // It gives no levelCount, because the count comes from the environment that owns the levels.
  write("levels/environment1/environment.json",
        R"({"environment": 1, "levelsFrom": 0,
            "freeDrive": {"terrain": {"seed": 9}, "start": {"position": [5, 1, 7]}}})");
  std::ostringstream err;
  EXPECT_EQ(checkLevels(root.string(), err), 0) << err.str();
  auto set = loadLevelSet(root.string(), 1);
  ASSERT_FALSE(set.error) << set.error->message();
  // The set mixes two sources: the environment and its free drive come from folder 1, while the
  // levels keep the environment number 0 of the files they were read from.
  EXPECT_EQ(set.environment.environment, 1);
  EXPECT_EQ(set.environment.freeTerrain.seed, 9u);
  EXPECT_FLOAT_EQ(set.environment.freeStart.position.z, 7);
  ASSERT_EQ(set.levels.size(), 2u);
  EXPECT_EQ(set.levels[1].environment, 0);

  json stray = soundLevel();
  // Number and environment both fit the file's place, so the only thing wrong is that environment
  // 1 takes its levels from elsewhere.
  stray["environment"] = 1;
  stray["level"] = 0;
  write("levels/environment1/level00.json", stray.dump());
  std::ostringstream strayErr;
  EXPECT_EQ(checkLevels(root.string(), strayErr), 2);
  EXPECT_NE(strayErr.str().find("level00.json: level ?: is never read: environment 1 plays environment 0's levels"),
            std::string::npos)
      << strayErr.str();
  // Left in place, the stray file would make the checker return 2 in the loop below whatever
  // environment.json said.
  std::filesystem::remove(root / "levels/environment1/level00.json");

  const struct {
    // Holds the complete environment.json to write, and also labels the case in the trace.
    const char* what;
    const char* file;
    const char* problem;
  } broken[] = {
      {R"({"environment": 1, "levelsFrom": 3, "freeDrive": {"terrain": {"seed": 2}, "start": {"position": [0, 1, 0]}}})",
       "environment3/environment.json", "cannot be read"},
      {R"({"environment": 1, "levelsFrom": 1, "freeDrive": {"terrain": {"seed": 2}, "start": {"position": [0, 1, 0]}}})",
       "levelsFrom", "names the environment itself"},
      {R"({"environment": 1, "levelsFrom": 0, "levelCount": 4, "freeDrive": {"terrain": {"seed": 2}, "start": {"position": [0, 1, 0]}}})",
       "levelCount", "has that one's count"},
  };
  for (const auto& b : broken) {
    SCOPED_TRACE(b.what);
    // Overwrites the file from the previous round, so each case stands alone.
    write("levels/environment1/environment.json", b.what);
    auto bad = loadLevelSet(root.string(), 1);
    ASSERT_TRUE(bad.error);
    EXPECT_NE(bad.error->message().find(b.file), std::string::npos) << bad.error->message();
    EXPECT_NE(bad.error->message().find(b.problem), std::string::npos) << bad.error->message();
    std::ostringstream checkErr;
    EXPECT_EQ(checkLevels(root.string(), checkErr), 2);
  }
}

TEST(LevelLoader, ShippedLevelsPassTheCheck) {
  std::ostringstream err;
  // Any fault in the content files fails this test, and the stream then lists what was found.
  EXPECT_EQ(checkLevels(OFFROAD_SOURCE_ASSETS, err), 0) << err.str();
}

TEST_F(LevelFolder, CheckReportsAMissingLevelAndNoFolders) {
  // environment.json still announces two levels, which is how the gap can be noticed.
  std::filesystem::remove(root / "levels/environment0/level01.json");
  std::ostringstream err;
  EXPECT_EQ(checkLevels(root.string(), err), 2);
  EXPECT_NE(err.str().find("level01.json: level 1: is missing"), std::string::npos) << err.str();

  std::ostringstream none;
  // A path that does not exist must not pass as a folder with nothing wrong in it.
  EXPECT_EQ(checkLevels((root / "nowhere").string(), none), 2);
}

// Things that are not level files, under level files' names: each is reported with its
// path, none is skipped, none is read for ever or throws.
TEST_F(LevelFolder, CheckReportsLevelFilesThatAreNotRegularFiles) {
  namespace fs = std::filesystem;
  const fs::path env = root / "levels/environment0";
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* problem;
  };
  // Reading /dev/zero never ends, and opening a pipe for reading normally waits for a writer, so
  // the kind of file has to be settled before its content is read. The symlink's target is its own
  // name, so following it fails.
  const Case cases[] = {
      {"directory", [](const fs::path& p) { fs::create_directory(p); }, "is a directory"},
      {"device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "is not a regular file"},
      {"pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is not a regular file"},
      {"symlink loop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }, "cannot be read ("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = env / "level01.json";
    // Clears whatever the previous case made. A symlink is removed itself and not followed, so the
    // device stays untouched.
    fs::remove_all(file);
    c.make(file);
    std::ostringstream err;
    EXPECT_EQ(checkLevels(root.string(), err), 2) << err.str();
    EXPECT_NE(err.str().find(file.string() + ": level 1: " + c.problem), std::string::npos) << err.str();
    auto set = loadLevelSet(root.string(), 0);
    ASSERT_TRUE(set.error);
    EXPECT_NE(set.error->message().find(c.problem), std::string::npos) << set.error->message();
  }
  // A loop where an environment folder would be is not an environment, and not a crash.
  fs::create_symlink("environment7", root / "levels/environment7");
  // The list holds the single number 0. Environment 0 is still found although its level01.json is
  // the looping link from the last case.
  EXPECT_EQ(environmentsOnDisk(root.string()), std::vector<int>{0});
}

}  // namespace
}  // namespace offroad
