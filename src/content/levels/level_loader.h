#pragma once
// Reads and checks the level files under assets/levels/.
//
// Layout: assets/levels/environment<E>/environment.json describes environment E
// (its level count and free-driving world) and level<NN>.json holds level NN, two
// digits from 00. Every problem is reported as one line naming the file, the level
// and the field, so a broken file can be fixed without reading the loader.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "content/levels/level_def.h"

namespace engine {
class AssetReader;
}  // namespace engine

namespace offroad {

struct LevelError {
  std::string file;
  int level = -1;     // -1 when the file says nothing usable about it
  std::string field;  // dotted path, e.g. "checkpointChains[0].points[2].next"; empty for the whole file
  std::string problem;
  // "<file>: level <n>: <field>: <problem>"
  std::string message() const;
};

struct LevelLoad {
  std::optional<LevelDef> level;
  std::optional<LevelError> error;
};

struct EnvironmentLoad {
  std::optional<EnvironmentDef> environment;
  std::optional<LevelError> error;
};

// A whole environment: its description and its levels in level order.
struct LevelSetLoad {
  EnvironmentDef environment;
  std::vector<LevelDef> levels;
  std::optional<LevelError> error;  // the first problem met; levels is then empty
};

// Folder of an environment's files.
std::string environmentDir(const std::string& assetsDir, int environment);
std::string levelFilePath(const std::string& assetsDir, int environment, int level);

// Parses one level file's text. `expectedLevel` and `expectedEnvironment` (-1: any)
// are what the file's name and folder say; `levelCount` bounds the level number.
LevelLoad parseLevel(const std::string& text, const std::string& file, int expectedEnvironment,
                     int expectedLevel, int levelCount);
LevelLoad loadLevelFile(const std::string& path, int expectedEnvironment, int expectedLevel, int levelCount);

EnvironmentLoad parseEnvironment(const std::string& text, const std::string& file, int expectedEnvironment);
EnvironmentLoad loadEnvironmentFile(const std::string& path, int expectedEnvironment);

// Loads environment E and every one of its levels; stops at the first problem. The game
// reads them through the engine's asset reader; the folder form serves tools and tests.
LevelSetLoad loadLevelSet(const engine::AssetReader& assets, int environment);
LevelSetLoad loadLevelSet(const std::string& assetsDir, int environment);
// Whether environment E has a folder of its own among the game data.
bool hasEnvironmentFolder(const engine::AssetReader& assets, int environment);

// Environments that have a folder under assets/levels/, in increasing order.
std::vector<int> environmentsOnDisk(const std::string& assetsDir);

// Checks every level file of every environment, writing one line per problem to
// `err`. Returns 0 when all are sound, 2 otherwise (also when there are none).
int checkLevels(const std::string& assetsDir, std::ostream& err);

}  // namespace offroad
