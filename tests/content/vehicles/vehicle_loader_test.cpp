/*
 * Feeds vehicle data in by several routes: JSON text to parseVehicles, single files to
 * loadVehicleFile, an assets folder to loadVehicles and a whole data folder to checkGameData.
 * Several tests start from the two-vehicle soundFile, change it and read the error, whose message
 * runs file name, field path, problem. checkVehicleModels compares parsed vehicles with the model
 * files, so it is called only once parsing has succeeded. The shipped assets serve both as a
 * subject and as the source of levels and models for a temporary folder.
 */
#include "content/vehicles/vehicle_loader.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "content/game.h"
#include "support/temp_dir.h"

namespace offroad {
namespace {

using json = nlohmann::json;

// Two sound vehicles: a free one and a locked one that sets a few tuning fields.
json soundFile() {
  // The tests below address vehicles by index: 0 is the free one, 1 the locked one. The second has
  // to keep a price above 0 along with its lock, since a locked vehicle priced 0 is rejected.
  return json::parse(R"({"vehicles": [
    {"name": "Runner", "style": "pickup", "price": 0, "jeepNumer": 1, "prefix": "V", "id": 1,
     "bodyColor": [0.5, 0.25, 1], "tuning": {}},
    {"name": "Climber", "style": "monsterTruck", "price": 700, "islocked": true, "jeepNumer": 2, "prefix": "V",
     "id": 1, "tuning": {"massKg": 3000, "driveType": "front", "chassisSize": [2, 1, 4], "gearCount": 3}}
  ]})");
}

// No file needs to exist at this path: the text comes from the json value, and the path is what
// error messages are expected to begin with.
VehicleSetLoad parse(const json& j) { return parseVehicles(j.dump(), "vehicles/test.json"); }

TEST(VehicleLoader, ReadsASoundFileWithTuningDefaultsForWhatItLeavesOut) {
  auto r = parse(soundFile());
  ASSERT_FALSE(r.error) << r.error->message();
  ASSERT_EQ(r.vehicles.size(), 2u);
  const VehicleDef& free = r.vehicles[0];
  EXPECT_EQ(free.name, "Runner");
  EXPECT_FALSE(free.islocked);
  // Three channels in the file become four here, with alpha filled in as 1.
  EXPECT_EQ(free.bodyColor, engine::Vec4(0.5f, 0.25f, 1, 1));
  EXPECT_EQ(free.tuning.name, "Runner") << "the tuning carries the vehicle's name";
  const engine::VehicleTuning defaults;
  // An empty tuning object must leave the values of a default-constructed VehicleTuning in place,
  // so the comparison is with that type and not with copied numbers.
  EXPECT_EQ(free.tuning.massKg, defaults.massKg);
  EXPECT_EQ(free.tuning.driveType, defaults.driveType);
  const VehicleDef& locked = r.vehicles[1];
  EXPECT_EQ(locked.style, VehicleStyle::MonsterTruck);
  EXPECT_TRUE(locked.islocked);
  EXPECT_EQ(locked.price, 700);
  // The key joins jeepNumer 2, prefix V and id 1 without a separator.
  EXPECT_EQ(locked.unlockKey(), "2V1");
  EXPECT_EQ(locked.tuning.massKg, 3000);
  EXPECT_EQ(locked.tuning.driveType, engine::DriveType::FrontWheel);
  EXPECT_EQ(locked.tuning.chassisSize, engine::Vec3(2, 1, 4));
  EXPECT_EQ(locked.tuning.gearCount, 3);
  EXPECT_EQ(locked.tuning.grip, defaults.grip);
}

struct BrokenCase {
  const char* what;
  // Changes a fresh copy of the sound file in place, so a row holds only its difference from valid
  // data.
  std::function<void(json&)> mutate;
  const char* field;    // expected in the message, after the file name
  const char* problem;  // expected in the message
};

TEST(VehicleLoader, BrokenFilesNameTheFileAndTheField) {
  // The problem texts are fragments, so a row pins down which rule fired without fixing its full
  // wording. The id row uses 3000000000, which is beyond the signed 32-bit maximum of 2147483647.
  const BrokenCase cases[] = {
      {"no list", [](json& j) { j.erase("vehicles"); }, "vehicles", "is missing"},
      {"empty list", [](json& j) { j["vehicles"] = json::array(); }, "vehicles", "at least one vehicle"},
      {"unknown field", [](json& j) { j["vehicles"][1]["colour"] = 1; }, "vehicles[1].colour", "not a known field"},
      {"unknown tuning field", [](json& j) { j["vehicles"][1]["tuning"]["mass"] = 1; }, "vehicles[1].tuning.mass",
       "not a known field"},
      {"negative price", [](json& j) { j["vehicles"][1]["price"] = -5; }, "vehicles[1].price", "is -5"},
      {"price as text", [](json& j) { j["vehicles"][1]["price"] = "700"; }, "vehicles[1].price", "whole number"},
      {"free but locked", [](json& j) { j["vehicles"][1]["price"] = 0; }, "vehicles[1].price", "locked vehicle"},
      {"key part out of range", [](json& j) { j["vehicles"][1]["id"] = 3000000000LL; }, "vehicles[1].id",
       "must lie from"},
      {"missing key part", [](json& j) { j["vehicles"][0].erase("prefix"); }, "vehicles[0].prefix", "is missing"},
      {"unknown style", [](json& j) { j["vehicles"][0]["style"] = "tank"; }, "vehicles[0].style", "one of pickup"},
      {"unknown drive", [](json& j) { j["vehicles"][1]["tuning"]["driveType"] = "both"; },
       "vehicles[1].tuning.driveType", "one of front, rear, all"},
      {"zero mass", [](json& j) { j["vehicles"][1]["tuning"]["massKg"] = 0; }, "vehicles[1].tuning.massKg",
       "above 0"},
      {"short vector", [](json& j) { j["vehicles"][1]["tuning"]["chassisSize"] = {1, 2}; },
       "vehicles[1].tuning.chassisSize", "list of 3 numbers"},
      {"colour channel", [](json& j) { j["vehicles"][0]["bodyColor"] = {0.5, 2, 0}; }, "vehicles[0].bodyColor[1]",
       "is 2"},
      {"soft springs", [](json& j) { j["vehicles"][1]["tuning"]["suspensionStiffness"] = 1; },
       "vehicles[1].tuning.suspensionStiffness", "too soft"},
      {"same name", [](json& j) { j["vehicles"][1]["name"] = "Runner"; }, "vehicles[1].name", "vehicles[0]"},
      {"first locked", [](json& j) {
         j["vehicles"][0]["islocked"] = true;
         // The lock alone would leave a locked vehicle at price 0 and break a second rule. A price
         // of 10 leaves the first-vehicle rule as the one that is broken.
         j["vehicles"][0]["price"] = 10;
       },
       "vehicles[0].islocked", "starts with"},
      {"not an object", [](json& j) { j["vehicles"][0] = 3; }, "vehicles[0]", "must be an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    json j = soundFile();
    c.mutate(j);
    auto r = parse(j);
    ASSERT_TRUE(r.error);
    // Failure is all or nothing: a vehicle that was still sound is not handed out either.
    EXPECT_TRUE(r.vehicles.empty());
    const std::string m = r.error->message();
    // rfind from position 0 can match only at the start. The closing colon makes the path exact:
    // expecting "vehicles[0]: " does not accept an error on vehicles[0].style.
    EXPECT_EQ(m.rfind(std::string("vehicles/test.json: ") + c.field + ": ", 0), 0u) << m;
    EXPECT_NE(m.find(c.problem), std::string::npos) << m;
  }
  auto notJson = parseVehicles("{ \"vehicles\": [", "vehicles/test.json");
  ASSERT_TRUE(notJson.error);
  EXPECT_NE(notJson.error->message().find("vehicles/test.json: is not valid JSON"), std::string::npos);
}

TEST(VehicleLoader, KeyPartsThatJoinToTheSameTextAreAnError) {
  // jeepNumer 1 with id 23 and jeepNumer 12 with id 3 both give "123" with an empty prefix.
  json j = soundFile();
  for (auto& v : j["vehicles"]) v["prefix"] = "";
  j["vehicles"][0]["jeepNumer"] = 1;
  j["vehicles"][0]["id"] = 23;
  j["vehicles"][1]["jeepNumer"] = 12;
  j["vehicles"][1]["id"] = 3;
  auto r = parse(j);
  ASSERT_TRUE(r.error);
  // The later of the two clashing vehicles carries the error, and the problem text points back to
  // the earlier one by index and name.
  EXPECT_EQ(r.error->field, "vehicles[1]");
  EXPECT_NE(r.error->problem.find("\"123\""), std::string::npos) << r.error->problem;
  EXPECT_NE(r.error->problem.find("vehicles[0] (Runner)"), std::string::npos) << r.error->problem;
}

TEST(VehicleLoader, ShippedFileIsSoundWithDistinctKeysAndAFreeFirstVehicle) {
  auto r = loadVehicles(OFFROAD_SOURCE_ASSETS);
  ASSERT_FALSE(r.error) << r.error->message();
  ASSERT_GE(r.vehicles.size(), 2u);
  std::set<std::string> keys;
  for (const auto& v : r.vehicles) {
    SCOPED_TRACE(v.name);
    // insert reports false for a key already present, so a repeated unlock key fails at the second
    // vehicle that has it.
    EXPECT_TRUE(keys.insert(v.unlockKey()).second);
    EXPECT_EQ(v.islocked, v.price > 0) << "paid vehicles start locked, free ones open";
  }
  EXPECT_FALSE(r.vehicles.front().islocked);
}

TEST(VehicleLoader, DataCheckReportsABrokenVehicleFileWithTheLevels) {
  testsupport::TempDir dir;
  const std::filesystem::path root = dir.path();
  // Levels and models are the shipped ones, so the vehicle file written below is the one part that
  // varies between the three checks.
  for (const char* folder : {"levels", "models"})
    std::filesystem::copy(std::filesystem::path(OFFROAD_SOURCE_ASSETS) / folder, root / folder,
                          std::filesystem::copy_options::recursive);
  std::filesystem::create_directories(root / "vehicles");
  json j = soundFile();
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before checkGameData reads it.
  std::ofstream(root / "vehicles" / "vehicles.json") << j.dump();
  std::ostringstream sound;
  EXPECT_EQ(checkGameData(dir.str(), sound), 0) << sound.str();
  EXPECT_NE(sound.str().find("vehicles: 2 vehicles"), std::string::npos) << sound.str();

  j["vehicles"][1]["tuning"]["massKg"] = "heavy";
  std::ofstream(root / "vehicles" / "vehicles.json") << j.dump();
  std::ostringstream broken;
  EXPECT_EQ(checkGameData(dir.str(), broken), 2);
  EXPECT_NE(broken.str().find("vehicles.json: vehicles[1].tuning.massKg: must be a number"), std::string::npos)
      << broken.str();
  EXPECT_NE(broken.str().find("levels:"), std::string::npos) << "the levels are still checked: " << broken.str();

  std::filesystem::remove(root / "vehicles" / "vehicles.json");
  std::ostringstream missing;
  EXPECT_EQ(checkGameData(dir.str(), missing), 2);
  EXPECT_NE(missing.str().find("vehicles.json: cannot be read"), std::string::npos) << missing.str();
}

// A number beyond a double, and things that are not files where the file should be:
// each an error naming the file, none a crash or a read that never ends.
TEST(VehicleLoader, HostileFilesAreErrorsNamingTheFile) {
  // 1e400 fits the JSON grammar but exceeds the largest double, about 1.8e308. The test asks only
  // that the error names the file.
  const auto overflow = parseVehicles(R"({"vehicles": [{"price": 1e400}]})", "v.json");
  ASSERT_TRUE(overflow.error);
  EXPECT_NE(overflow.error->message().find("v.json"), std::string::npos) << overflow.error->message();

  testsupport::TempDir dir;
  std::filesystem::create_directory(dir / "folder.json");
  // Reads from /dev/zero never reach an end of file, so the loader has to look at the file's type
  // before reading. The link gives the device a name inside the temporary folder.
  std::filesystem::create_symlink("/dev/zero", dir / "device.json");
  struct Case {
    const char* file;
    const char* problem;
  };
  for (const Case c : {Case{"folder.json", "is a directory"}, Case{"device.json", "is not a regular file"}}) {
    SCOPED_TRACE(c.file);
    const auto load = loadVehicleFile(dir / c.file);
    ASSERT_TRUE(load.error);
    EXPECT_NE(load.error->message().find(c.file), std::string::npos) << load.error->message();
    EXPECT_NE(load.error->message().find(c.problem), std::string::npos) << load.error->message();
  }
}

TEST(VehicleLoader, ModelFieldsAreCheckedAgainstTheModelFiles) {
  const std::string assets = OFFROAD_SOURCE_ASSETS;
  struct Case {
    const char* what;
    const char* key;
    json value;
    const char* problem;  // empty: sound
  };
  const Case cases[] = {
      {"shipped model and nodes", "model", "jeep", ""},
      {"climbs out of the folder", "model", "../vehicles/vehicles", "must be a file name under assets/models"},
      {"no such model", "model", "tractor", "tractor.glb cannot be used"},
      {"wheel node the model lacks", "wheelNodes", json::array({"WheelFL", "WheelFR", "WheelRL", "Spare"}),
       "wheelNodes[3]: \"Spare\" is not a node"},
      {"three wheels", "wheelNodes", json::array({"WheelFL", "WheelFR", "WheelRL"}), "must be a list of 4 node names"},
      {"paint the model lacks", "paintMaterial", "Chartreuse", "paintMaterial: \"Chartreuse\" is not a material"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json j = soundFile();
    j["vehicles"][0][c.key] = c.value;
    VehicleSetLoad load = parseVehicles(j.dump(), "vehicles.json");
    std::string problem = load.error ? load.error->message() : "";
    if (!load.error) {
      // Either stage may report the problem. A parse error is kept as it is and skips this check,
      // which needs the parsed vehicles.
      auto models = checkVehicleModels(load.vehicles, assets);
      if (models) problem = models->message();
    }
    if (*c.problem == 0) EXPECT_EQ(problem, "");
    else EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
  }
}

}  // namespace
}  // namespace offroad
