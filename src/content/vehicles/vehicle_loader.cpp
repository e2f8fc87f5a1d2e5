/*
 * Turns the vehicle JSON into checked VehicleDef values, or into one error that names the file,
 * the field and the problem. Text comes from a plain path or an AssetReader, and both ways end in
 * parseVehicles. Inside, vehicles(), vehicle() and tuning() walk down the JSON and stop at the
 * first bad field by throwing, and parseVehicles turns the throw into a VehicleError. Loading
 * doesn't test whether the named models, nodes and materials exist; checkVehicleModels does that
 * separately, and checkVehicles runs both.
 */
#include "content/vehicles/vehicle_loader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "content/json_fields.h"
#include "platform/core/asset_reader.h"
#include "platform/core/file_read.h"
#include "platform/render/model.h"
#include "state/pref_keys.h"

namespace offroad {

namespace {

using data::bad;
using data::FieldError;
using data::Fields;
using data::json;
using data::typeText;
namespace fs = std::filesystem;

// The names the file spells enumerations with, in enumeration order.
constexpr const char* StyleNames[] = {"pickup", "jeep", "policeSuv", "buggy", "monsterTruck"};
// tuning() casts the index to DriveType, so the order here has to follow that enumeration; a swap
// would still compile and give vehicles the wrong driven wheels.
constexpr const char* DriveNames[] = {"front", "rear", "all"};
// The model each style is drawn with when the entry names none.
constexpr const char* StyleModels[] = {"pickup", "jeep", "police_suv", "buggy", "monster_truck"};

// Returns the position of the field's text in names, which callers cast to an enumeration:
// "policeSuv" is at 2, VehicleStyle::PoliceSuv. The match is exact, so "PoliceSuv" is refused.
template <size_t N>
int pick(const Fields& f, const char* key, const char* const (&names)[N]) {
  const std::string s = f.text(key, nullptr);
  for (size_t i = 0; i < N; ++i)
    if (s == names[i]) return static_cast<int>(i);
  // Reached when nothing matched. No return follows the call to bad(), so the function relies on
  // bad() throwing.
  std::string choices;
  for (size_t i = 0; i < N; ++i) choices += (i ? ", " : "") + std::string(names[i]);
  bad(f.at(key), fmt::format("is \"{}\", must be one of {}", s, choices));
}

engine::VehicleTuning tuning(const json& j, const std::string& path, const std::string& name) {
  Fields f(j, path,
           {"massKg", "topSpeedKmh", "reverseTopSpeedKmh", "engineForceN", "gearCount", "topGearForceShare",
            "dragShareAtTopSpeed", "engineBrakeShare", "driveType", "brakeForceN", "handbrakeForceN",
            "handbrakeRearGrip", "grip", "maxSteerDeg", "highSpeedSteerShare", "steerSpeedDegPerSec", "chassisSize",
            "chassisCenter", "centerOfMass", "wheelRadius", "wheelWidth", "wheelbase", "trackWidth",
            "suspensionRestLength", "suspensionTravel", "suspensionStiffness", "suspensionDampingRatio",
            "rollInfluence"});
  // Absent fields keep the tuning's own defaults.
  const engine::VehicleTuning d;
  engine::VehicleTuning t;
  t.name = name;
  t.massKg = f.positive("massKg", d.massKg, 100000);
  t.topSpeedKmh = f.positive("topSpeedKmh", d.topSpeedKmh, 500);
  t.reverseTopSpeedKmh = f.positive("reverseTopSpeedKmh", d.reverseTopSpeedKmh, 200);
  t.engineForceN = f.positive("engineForceN", d.engineForceN, 1e6);
  t.gearCount = f.integer("gearCount", d.gearCount, 1, 12);
  t.topGearForceShare = f.positive("topGearForceShare", d.topGearForceShare, 1);
  // Below 1, or the engine could never reach top speed on firm ground.
  t.dragShareAtTopSpeed = f.number("dragShareAtTopSpeed", d.dragShareAtTopSpeed, 0, 0.99);
  t.engineBrakeShare = f.number("engineBrakeShare", d.engineBrakeShare, 0, 1);
  // pick() has no default to fall back on, so an absent driveType is skipped and t keeps the one
  // it started with.
  if (f.has("driveType")) t.driveType = static_cast<engine::DriveType>(pick(f, "driveType", DriveNames));
  t.brakeForceN = f.positive("brakeForceN", d.brakeForceN, 1e6);
  t.handbrakeForceN = f.positive("handbrakeForceN", d.handbrakeForceN, 1e6);
  t.handbrakeRearGrip = f.number("handbrakeRearGrip", d.handbrakeRearGrip, 0, 1);
  t.grip = f.positive("grip", d.grip, 5);
  t.maxSteerDeg = f.positive("maxSteerDeg", d.maxSteerDeg, 80);
  t.highSpeedSteerShare = f.number("highSpeedSteerShare", d.highSpeedSteerShare, 0, 1);
  t.steerSpeedDegPerSec = f.positive("steerSpeedDegPerSec", d.steerSpeedDegPerSec, 10000);
  // The lower bound of 0.05 keeps the chassis box from being flat in any direction.
  t.chassisSize = f.numbers("chassisSize", d.chassisSize, 3, 0.05, 30);
  t.chassisCenter = f.numbers("chassisCenter", d.chassisCenter, 3, -30, 30);
  t.centerOfMass = f.numbers("centerOfMass", d.centerOfMass, 3, -30, 30);
  t.wheelRadius = f.positive("wheelRadius", d.wheelRadius, 5);
  t.wheelWidth = f.positive("wheelWidth", d.wheelWidth, 5);
  t.wheelbase = f.positive("wheelbase", d.wheelbase, 30);
  t.trackWidth = f.positive("trackWidth", d.trackWidth, 30);
  t.suspensionRestLength = f.positive("suspensionRestLength", d.suspensionRestLength, 5);
  t.suspensionTravel = f.positive("suspensionTravel", d.suspensionTravel, 5);
  // The sag check below needs no mass, so this is stiffness per unit of mass: sag at rest is 9.81
  // / (4 * stiffness), shared by four wheels. With a rest length of 0.55, stiffness 4 sags about
  // 0.61 and is refused, while 5 sags about 0.49 and passes.
  t.suspensionStiffness = f.positive("suspensionStiffness", d.suspensionStiffness, 10000);
  t.suspensionDampingRatio = f.number("suspensionDampingRatio", d.suspensionDampingRatio, 0, 10);
  t.rollInfluence = f.number("rollInfluence", d.rollInfluence, 0, 1);
  // Springs that sag by their whole length at rest leave the vehicle on its belly.
  if (9.81f / (4.0f * t.suspensionStiffness) >= t.suspensionRestLength)
    bad(f.at("suspensionStiffness"), "is too soft: at rest the springs would sag by more than suspensionRestLength");
  return t;
}

// A file stem: it is joined to the models folder, so nothing that could climb out of it.
std::string modelName(const Fields& f) {
  const std::string s = f.text("model", nullptr);
  // A path such as "../x" is refused at its first dot. The cast matters because isalnum is
  // undefined for negative char values, which bytes outside ASCII can be.
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
      bad(f.at("model"), fmt::format("\"{}\" must be a file name under assets/models without .glb: letters, digits, _ and - only", s));
  return s;
}

std::array<std::string, 4> wheelNodes(const Fields& f) {
  const json& v = f.required("wheelNodes");
  if (!v.is_array() || v.size() != 4) bad(f.at("wheelNodes"), "must be a list of 4 node names (FL, FR, RL, RR)");
  std::array<std::string, 4> out;
  for (size_t i = 0; i < 4; ++i) {
    const std::string where = fmt::format("{}[{}]", f.at("wheelNodes"), i);
    if (!v[i].is_string() || v[i].get<std::string>().empty()) bad(where, "must be a node name");
    out[i] = v[i].get<std::string>();
  }
  return out;
}

VehicleDef vehicle(const json& j, const std::string& path) {
  Fields f(j, path,
           {"name", "style", "price", "islocked", "jeepNumer", "prefix", "id", "bodyColor", "trimColor", "tuning", "model",
            "wheelNodes", "paintMaterial", "trimMaterial"});
  VehicleDef v;
  v.name = f.text("name", nullptr);
  v.style = static_cast<VehicleStyle>(pick(f, "style", StyleNames));
  v.price = f.integer("price", std::nullopt, 0, 1000000000);
  v.islocked = f.boolean("islocked", false);
  // A locked vehicle has to be bought, so it needs a price. The reverse is allowed: an unlocked
  // vehicle may carry a price.
  if (v.islocked && v.price == 0) bad(f.at("price"), "is 0 for a locked vehicle (set islocked false for a free one)");
  v.jeepNumer = f.integer("jeepNumer", std::nullopt, INT32_MIN, INT32_MAX);
  v.prefix = f.text("prefix", nullptr, true);
  v.id = f.integer("id", std::nullopt, INT32_MIN, INT32_MAX);
  const VehicleDef d;
  // Red, green, blue; vehicles are opaque.
  v.bodyColor = f.numbers("bodyColor", d.bodyColor, 3, 0, 1);
  v.trimColor = f.numbers("trimColor", d.trimColor, 3, 0, 1);
  // The nested path lets an error inside the tuning name its place in the file, and the vehicle's
  // name is handed down as the tuning's name.
  v.tuning = tuning(f.required("tuning"), f.at("tuning"), v.name);
  // Uses v.style, so it has to come after the style is read: a "monsterTruck" with no model gets
  // "monster_truck".
  v.model = f.has("model") ? modelName(f) : std::string(StyleModels[static_cast<size_t>(v.style)]);
  if (f.has("wheelNodes")) v.wheelNodes = wheelNodes(f);
  if (f.has("paintMaterial")) v.paintMaterial = f.text("paintMaterial", nullptr);
  if (f.has("trimMaterial")) v.trimMaterial = f.text("trimMaterial", nullptr);
  return v;
}

std::vector<VehicleDef> vehicles(const json& j) {
  Fields f(j, "", {"vehicles"});
  const json& list = f.required("vehicles");
  if (!list.is_array()) bad("vehicles", fmt::format("must be a list, not {}", typeText(list)));
  if (list.empty()) bad("vehicles", "is empty: the garage needs at least one vehicle");
  std::vector<VehicleDef> out;
  // Each maps a value already seen to the index of its vehicle. Keys are compared joined, so
  // different parts can clash: 1, "1V", 3 and 11, "V", 3 both give "11V3".
  std::map<std::string, size_t> names, keys;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string path = fmt::format("vehicles[{}]", i);
    VehicleDef v = vehicle(list[i], path);
    if (auto [it, fresh] = names.emplace(v.name, i); !fresh)
      bad(path + ".name", fmt::format("\"{}\" is also the name of vehicles[{}]", v.name, it->second));
    // Two vehicles with one key would be bought together.
    if (auto [it, fresh] = keys.emplace(v.unlockKey(), i); !fresh)
      bad(path, fmt::format("its unlock key \"{}\" (jeepNumer, prefix, id joined) is also the key of vehicles[{}] "
                            "({}): buying one would unlock both",
                            v.unlockKey(), it->second, out[it->second].name));
    // Comes after the checks, which still read v. One push for each index keeps out and the JSON
    // list in step, so out[it->second] above is the vehicle that clashed.
    out.push_back(std::move(v));
  }
  // The garage opens on the first vehicle and stores it as the one to drive.
  if (out.front().islocked) bad("vehicles[0].islocked", "is true: the first vehicle is the one every player starts with");
  return out;
}

// Only a regular file of sane size: a folder, a device or a pipe in its place is an
// error, never a read that blocks or never ends.
std::optional<std::string> readText(const std::string& path, std::string& problem) {
  // 4 << 20 is 4,194,304 bytes (4 MiB). loadVehicles has a constant of the same name and value;
  // change both together.
  constexpr size_t MaxVehicleFileBytes = 4u << 20;
  return engine::readRegularFile(path, MaxVehicleFileBytes, problem);
}

}  // namespace

std::string VehicleDef::unlockKey() const { return vehicleUnlockKey(jeepNumer, prefix, id); }

std::string VehicleError::message() const {
  if (field.empty()) return fmt::format("{}: {}", file, problem);
  return fmt::format("{}: {}: {}", file, field, problem);
}

std::string vehicleFilePath(const std::string& assetsDir) {
  return (fs::path(assetsDir) / "vehicles" / "vehicles.json").string();
}

VehicleSetLoad parseVehicles(const std::string& text, const std::string& file) {
  VehicleSetLoad out;
  json j;
  // parse_error derives from json::exception, so its handler has to come first; the general one
  // would otherwise catch it and the byte position would be lost.
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    out.error = VehicleError{file, "", fmt::format("is not valid JSON (at byte {}): {}", e.byte, e.what())};
    return out;
  } catch (const json::exception& e) {
    // A number no double can hold (1e400) is refused by the parser, not a syntax error.
    out.error = VehicleError{file, "", fmt::format("is not valid JSON: {}", e.what())};
    return out;
  }
  // vehicles() hands back its list only when every entry passed, so on an error out.vehicles stays
  // empty instead of holding the entries before the bad one.
  try {
    out.vehicles = vehicles(j);
  } catch (const FieldError& e) {
    out.error = VehicleError{file, e.field, e.problem};
  } catch (const std::exception& e) {
    out.error = VehicleError{file, "", e.what()};
  }
  return out;
}

VehicleSetLoad loadVehicleFile(const std::string& path) {
  std::string problem;
  const auto text = readText(path, problem);
  if (!text) {
    VehicleSetLoad out;
    out.error = VehicleError{path, "", problem};
    return out;
  }
  return parseVehicles(*text, path);
}

// The temporary reader selects the AssetReader overload below and lives until that call returns.
VehicleSetLoad loadVehicles(const std::string& assetsDir) { return loadVehicles(engine::FileAssetReader(assetsDir)); }

VehicleSetLoad loadVehicles(const engine::AssetReader& assets) {
  constexpr const char* Path = "vehicles/vehicles.json";
  constexpr size_t MaxVehicleFileBytes = 4u << 20;
  std::string problem;
  const auto text = assets.read(Path, MaxVehicleFileBytes, problem);
  if (!text) {
    VehicleSetLoad out;
    out.error = VehicleError{assets.where(Path), "", problem};
    return out;
  }
  return parseVehicles(*text, assets.where(Path));
}

std::string vehicleModelPath(const std::string& assetsDir, const std::string& model) {
  return (std::filesystem::path(assetsDir) / "models" / (model + ".glb")).string();
}

// Opens each vehicle's model file and returns the first mismatch, or nullopt when there is none.
// Errors name the field in the JSON file, with the model's path in the text. The models are read
// from a folder, not through an AssetReader.
std::optional<VehicleError> checkVehicleModels(const std::vector<VehicleDef>& vehicles, const std::string& assetsDir) {
  const std::string file = vehicleFilePath(assetsDir);
  for (size_t i = 0; i < vehicles.size(); ++i) {
    const VehicleDef& v = vehicles[i];
    const std::string at = fmt::format("vehicles[{}]", i);
    const std::string path = vehicleModelPath(assetsDir, v.model);
    engine::ModelLoad load = engine::loadModel(path);
    if (!load.model) return VehicleError{file, at + ".model", fmt::format("{} cannot be used: {}", path, load.error)};
    for (size_t w = 0; w < v.wheelNodes.size(); ++w)
      if (load.model->findNode(v.wheelNodes[w]) < 0)
        return VehicleError{file, fmt::format("{}.wheelNodes[{}]", at, w),
                            fmt::format("\"{}\" is not a node of {}", v.wheelNodes[w], path)};
    // An empty name means the model's own colour is kept, so it isn't looked up. The lambda copies
    // the pointer under a new name because C++17 doesn't let a lambda capture a structured binding
    // directly.
    for (const auto& [field, name] : {std::pair{"paintMaterial", &v.paintMaterial}, std::pair{"trimMaterial", &v.trimMaterial}})
      if (!name->empty() && std::none_of(load.model->materials.begin(), load.model->materials.end(),
                                         [wanted = name](const engine::ModelMaterial& m) { return m.name == *wanted; }))
        return VehicleError{file, fmt::format("{}.{}", at, field), fmt::format("\"{}\" is not a material of {}", *name, path)};
  }
  return std::nullopt;
}

// Returns 0 when data and models both pass and 2 on the first problem. The models are checked
// second because their names come from the loaded data. The success line goes to err too.
int checkVehicles(const std::string& assetsDir, std::ostream& err) {
  const VehicleSetLoad set = loadVehicles(assetsDir);
  if (set.error) {
    err << set.error->message() << "\n";
    return 2;
  }
  if (auto problem = checkVehicleModels(set.vehicles, assetsDir)) {
    err << problem->message() << "\n";
    return 2;
  }
  err << "vehicles: " << set.vehicles.size() << " vehicles in " << vehicleFilePath(assetsDir) << " are sound\n";
  return 0;
}

const char* driveTypeName(engine::DriveType type) noexcept {
  switch (type) {
    case engine::DriveType::FrontWheel: return "Front-wheel drive";
    case engine::DriveType::RearWheel: return "Rear-wheel drive";
    case engine::DriveType::AllWheel: return "4x4";
  }
  // Reached only by a value outside the cases above; callers get empty text, never null.
  return "";
}

}  // namespace offroad
