#pragma once
// Reads and checks the vehicle data file, assets/vehicles/vehicles.json (format in
// assets/vehicles/README.md): every vehicle the garage sells and the gameplay scene
// builds, in vehicle-number order. A problem is reported as one line naming the file
// and the field, so a broken file can be fixed without reading the loader.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "content/vehicles/vehicle_def.h"

namespace engine {
class AssetReader;
}  // namespace engine

namespace offroad {

struct VehicleError {
  std::string file;
  std::string field;  // dotted path, e.g. "vehicles[2].tuning.massKg"; empty for the whole file
  std::string problem;
  // "<file>: <field>: <problem>"
  std::string message() const;
};

struct VehicleSetLoad {
  std::vector<VehicleDef> vehicles;
  std::optional<VehicleError> error;  // the first problem met; vehicles is then empty
};

std::string vehicleFilePath(const std::string& assetsDir);

// Parses the file's text; `file` names it in errors.
VehicleSetLoad parseVehicles(const std::string& text, const std::string& file);
VehicleSetLoad loadVehicleFile(const std::string& path);
// The shipped vehicles under `assetsDir`.
VehicleSetLoad loadVehicles(const std::string& assetsDir);
// The same through the engine's asset reader, as the game reads it.
VehicleSetLoad loadVehicles(const engine::AssetReader& assets);

// Where a vehicle's model file lies.
std::string vehicleModelPath(const std::string& assetsDir, const std::string& model);
// The first vehicle whose model file is missing or broken, lacks a wheel node or the
// paint material it names.
std::optional<VehicleError> checkVehicleModels(const std::vector<VehicleDef>& vehicles, const std::string& assetsDir);

// Checks the vehicle data file and the models it names, writing one line to `err`.
// Returns 0 when it is sound, 2 otherwise.
int checkVehicles(const std::string& assetsDir, std::ostream& err);

// Display names of the drive types ("Front-wheel drive", ...).
const char* driveTypeName(engine::DriveType type) noexcept;

}  // namespace offroad
